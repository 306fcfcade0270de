// The window's rules, checked against what a random session saw: after each confirmation of a
// field, and after each action. The field conversion's model (tests/fuzz) says what each text
// is worth.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "actions.h"
#include "contract_boxes.h"
#include "widgets/backend.h"
#include "window.h"

namespace sessions {

// What the filter says when it refuses a character.
inline const std::string kFilterMessage =
    "Use only numerical characters, Backspace, Delete or Enter";

// A box shown during an action, and the window as it came up.
struct Box {
  std::string text;
  widgets::MessageBoxIcon icon;
  contract::Answer answer;
  State at;
};

// A field's confirmation (its editing-done handler) during an action.
struct Confirm {
  int field;
  std::string text;  // the field's text as the confirmation began
  State start, end;
  std::size_t first_box = 0, end_box = 0;  // the boxes shown while it ran
  bool threw = false;
  std::string what;  // the error's message, when it threw
};

// One action, as the session saw it happen.
struct Step {
  Action action;
  State before, after;
  bool active = false;          // the window was active before the action
  int focused = kNoControl;     // the focus before the action
  int remembered = kNoControl;  // where the window puts the focus back when activated
  int focused_after = kNoControl;
  std::vector<Box> boxes;
  std::vector<Confirm> confirms;
  bool ended = false;       // the program ended, from the error report
  int exit_status = 0;      // with that status
  bool loop_ended = false;  // the event loop ended (closing the window)
};

// The field that the action confirms, by the rule: Enter and Tab the one that has the focus, a
// click on another control the one it leaves; -1 for none. (The release of Enter that answered
// a box may confirm the focused field too.)
int FieldConfirmedBy(const Step& step);

// Each returns the first rule that did not hold, in words, or "" when all held.

// The confirmed field reads its text's value, or the nearest bound after one short message;
// an unconvertible text raises the conversion error instead. boxes: those shown so far.
std::string CheckConfirm(const Confirm& c, const std::vector<Box>& boxes);
// What the action did: the filter, what confirmed a field, the error reports, and that nothing
// changed but what the action and its confirmations may change.
std::string CheckStep(const Step& step);
// Each box's caption ends in its weight when ticked, else 0.
std::string CheckCaptions(const State& s);

}  // namespace sessions
