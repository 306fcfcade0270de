#!/usr/bin/python3
"""The random sessions of tests/sessions over the real GTK window: sessions_remote draws the
actions and checks the rules after every one; tests/support/session_runner.py performs them
with e2e_gtk.py's driver (xdotool's input, the accessibility bus's reading).

    sessions_gtk.py SESSIONS_REMOTE QUILLET

Under a window manager (tests/support/with-display --desktop wm), where a window of the test's
own takes the focus when the user goes to another program. The sessions of seeds 1 to 3, or of
QUILLET_SESSION_SEED alone; QUILLET_SESSION_ACTIONS sets their length (300). Exit status 0
when every rule held.
"""

import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "support"))
sys.path.insert(0, here)
import e2e_gtk  # noqa: E402  (exits with 77 where the accessibility bus cannot be read)
import session_runner  # noqa: E402


def main(argv):
    checker, program = argv
    return session_runner.run(checker, lambda: e2e_gtk.Quillet(program), seeds=[1, 2, 3])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
