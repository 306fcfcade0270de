#!/usr/bin/env python3
"""Shows that inspect_exe catches each fault it is there for: it passes the given exe, then
fails a copy with one fault put in (a patched header field, a reordered or altered icon), or
the same exe against a changed manifest or a short allowlist, each with the message expected.

    inspector_rejects_faults.py EXE
"""

import argparse
import importlib.machinery
import importlib.util
import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
INSPECTOR = os.path.join(HERE, "inspect_exe")
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

sys.dont_write_bytecode = True  # keep the source tree clean
_loader = importlib.machinery.SourceFileLoader("inspect_exe", INSPECTOR)
_spec = importlib.util.spec_from_loader("inspect_exe", _loader)
inspect_exe = importlib.util.module_from_spec(_spec)
_loader.exec_module(inspect_exe)


def header_offsets(blob):
    (pe,) = struct.unpack_from("<I", blob, 0x3C)
    opt = pe + 24
    return {"machine": pe + 4, "magic": opt, "subsystem_version": opt + 48,
            "subsystem": opt + 68}


def patched(blob, at, fmt, *values):
    out = bytearray(blob)
    struct.pack_into(fmt, out, at, *values)
    return bytes(out)


def resource_offset(blob, resources, key):
    data = next(iter(resources[key].values()))
    at = blob.find(data)
    assert at >= 0 and blob.find(data, at + 1) < 0, "resource %r is not unique in the file" % (key,)
    return at, data


def faults(blob, work):
    """(name, exe bytes, extra arguments, text the failure must contain)."""
    resources = inspect_exe.read_resources(inspect_exe.load(blob))
    h = header_offsets(blob)

    group_at, group = resource_offset(blob, resources, (inspect_exe.RT_GROUP_ICON, "MAINICON"))
    swapped = bytearray(blob)  # the 16 and 24 px entries change places
    first, second = group_at + 6, group_at + 6 + 14
    swapped[first:first + 14], swapped[second:second + 14] = group[20:34], group[6:20]

    (icon_id,) = struct.unpack_from("<H", group, 6 + 14 * 2 + 12)  # the 32 px image
    icon_at, _ = resource_offset(blob, resources, (inspect_exe.RT_ICON, icon_id))
    recoloured = bytearray(blob)
    recoloured[icon_at + 40 + 4 * (32 * 16 + 16)] ^= 0x40  # blue of a middle pixel, not its alpha

    manifest = os.path.join(work, "quillet.manifest")
    with open(os.path.join(ROOT, "res", "quillet.manifest"), "rb") as f:
        text = f.read()
    with open(manifest, "wb") as f:
        f.write(text.replace(b'level="asInvoker"', b'level="requireAdministrator"'))

    allowlist = os.path.join(work, "vista_imports.txt")
    with open(os.path.join(HERE, "vista_imports.txt"), encoding="utf-8") as f:
        lines = f.readlines()
    dropped = next(line for line in lines if line.strip().startswith("KERNEL32.dll!"))
    with open(allowlist, "w", encoding="utf-8") as f:
        f.writelines(line for line in lines if line is not dropped)

    return [
        ("x86-64 machine", patched(blob, h["machine"], "<H", 0x8664), [], "not i386"),
        ("PE32+ magic", patched(blob, h["magic"], "<H", 0x20B), [], "this is PE32+"),
        ("console subsystem", patched(blob, h["subsystem"], "<H", 3), [], "not the Windows GUI"),
        ("Windows 8 subsystem version", patched(blob, h["subsystem_version"], "<HH", 6, 2), [],
         "Windows Vista (6.0) refuses"),
        ("icon entries out of order", bytes(swapped), [], "in that order"),
        ("icon image altered", bytes(recoloured), [], "32 px icon image differs"),
        ("other manifest", blob, ["--manifest", manifest], "embedded manifest"),
        ("import not allowed", blob, ["--allowlist", allowlist],
         "  " + dropped.split("#", 1)[0].strip()),
    ]


def run(exe, extra):
    result = subprocess.run([sys.executable, INSPECTOR, exe] + extra,
                            capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("exe")
    args = parser.parse_args(argv)

    code, out = run(args.exe, [])
    if code != 0:
        print(out)
        print("FAIL  the inspector does not pass %s as built, so faults cannot be told apart"
              % args.exe)
        return 1
    print("ok    passes %s as built" % args.exe)

    with open(args.exe, "rb") as f:
        blob = f.read()
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        for name, exe_bytes, extra, expected in faults(blob, work):
            exe = args.exe
            if exe_bytes is not blob:
                exe = os.path.join(work, "quillet.exe")
                with open(exe, "wb") as f:
                    f.write(exe_bytes)
            code, out = run(exe, extra)
            fail_lines = [line for line in out.splitlines() if line.startswith("FAIL")]
            if code == 1 and expected in out:
                print("ok    rejects %s: %s" % (name, fail_lines[0] if fail_lines else ""))
            else:
                failures += 1
                print("FAIL  %s: exit %d, wanted 1 with %r in:\n%s" % (name, code, expected, out))
            if exe != args.exe:
                os.remove(exe)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
