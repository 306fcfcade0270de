"""The numbers that the C++ headers give an enum's names and a constant, read from the header
itself, so that the tests' scripts (and the check of page.js) take them from their one source.

    values = enum_values("src/widgets/web/web.h", "FactKind")   # {"kNone": 0, "kKeyDown": 1, ...}
    constant("src/widgets/web/web.h", "kApplyEditKey")          # 8
"""
import os
import re

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def _text(header):
    path = header if os.path.isabs(header) else os.path.join(ROOT, header)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    # Comments hold names and numbers too; they say nothing.
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def enum_values(header, name):
    """{enumerator: value} of `enum [class] name { ... }`, counting on from the last value
    given as C++ does."""
    match = re.search(r"\benum\s+(?:class\s+)?%s\b[^{;]*\{(.*?)\}" % re.escape(name),
                      _text(header), flags=re.S)
    if not match:
        raise LookupError("no enum %s in %s" % (name, header))
    values, next_value = {}, 0
    for item in match.group(1).split(","):
        item = item.strip()
        if not item:
            continue
        enumerator, _, value = (part.strip() for part in item.partition("="))
        if value:
            next_value = int(value, 0)
        values[enumerator] = next_value
        next_value += 1
    return values


def constant(header, name):
    """The value of `constexpr int name = N;`."""
    match = re.search(r"\bconstexpr\s+int\s+%s\s*=\s*(\w+)\s*;" % re.escape(name),
                      _text(header))
    if not match:
        raise LookupError("no constexpr int %s in %s" % (name, header))
    return int(match.group(1), 0)
