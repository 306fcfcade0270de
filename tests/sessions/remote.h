// A random session over a real window in another process: the same seeded actions (actions.h)
// and the same rules (rules.h) as the headless session, the window being a remote one. A runner
// (tests/support/session_runner.py) performs each action with real input through the
// platform's end-to-end driver and tells what the window shows; this side draws the actions
// and the answers to the boxes, and checks the rules after every action.
//
// The line protocol, one message a line, words separated by blanks, a text as "x" and its
// UTF-8 bytes in hexadecimal (so "x" alone is the empty text):
//
//   to the runner    act type TEXT | act press KEY SHIFT CTRL | act click CONTROL |
//                    act paste TEXT | act clear | act deactivate | act activate | act close
//                    answer OK|Cancel|Enter|Escape|close      (to the box just shown)
//                    end                                      (the session is over)
//   from the runner  state ACTIVE FOCUS TEXT*4 TICKS TEXT*8   (the window, after an action,
//                                                              and once at the start)
//                    box ERROR OK_CANCEL TEXT STATE...        (a box came up; STATE as above)
//                    ended STATUS                             (the program has ended)
//                    skipped                                  (no real input does this)
//                    broken TEXT                              (the runner could not go on)
//
// KEY is "Enter", "Tab", "Backspace", "Delete", "Escape", "Space", "Home", "End", "ArrowLeft",
// "ArrowRight" or a letter; CONTROL and FOCUS a control's number (window.h); TICKS eight 0 or
// 1, bit 0 first, then the eight captions. Line breaks in a box's text are the window's ("\n").
#pragma once

#include <cstdint>
#include <iosfwd>

#include "session.h"

// Runs one session of up to `actions` actions over the remote window on in and out, then
// closes the window; prints every action and what it showed to log.
SessionResult RunRemoteSession(std::uint64_t seed, int actions, std::istream& in, std::ostream& out,
                               std::ostream& log);
