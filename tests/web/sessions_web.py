#!/usr/bin/python3
"""The random sessions of tests/sessions over the web page in Chromium: sessions_remote draws
the actions and checks the rules after every one; tests/support/session_runner.py performs
them with e2e_web.py's driver (the browser's own input, the page's DOM read). Pastes come
through the keyboard's Paste key, the clipboard written by the page (Chromium's clipboard
permission given to the test's origin).

    sessions_web.py [--skip-missing] SESSIONS_REMOTE PAGE_DIR

The sessions of seeds 1 to 3, or of QUILLET_SESSION_SEED alone; QUILLET_SESSION_ACTIONS sets
their length (300). Exit status 0 when every rule held; with --skip-missing, 77 (CTest's
skipped) when the page is not built or Chromium is not installed.
"""

import argparse
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "support"))
import browser  # noqa: E402
import e2e_web  # noqa: E402
import session_runner  # noqa: E402


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--skip-missing", action="store_true")
    parser.add_argument("checker")
    parser.add_argument("page_dir")
    args = parser.parse_args(argv)
    engine = browser.ENGINES["chromium"]
    missing = browser.missing_for(engine, args.page_dir)
    if missing:
        print("SKIPPED: " + missing, flush=True)
        return 77 if args.skip_missing else 2
    server = browser.StaticServer(os.path.abspath(args.page_dir))
    try:
        with engine() as b:
            print("chromium: %s" % b.version(), flush=True)
            b.call("Browser.grantPermissions", origin=server.url.rstrip("/"),
                   permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
            return session_runner.run(
                args.checker, lambda: e2e_web.Quillet(b, server.url + "index.html"), [1, 2, 3])
    finally:
        server.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
