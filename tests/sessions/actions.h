// What the user of a random session does: one action at a time, drawn from a seeded stream,
// and the answer to each message box as it comes up. A seed always gives the same session.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "contract_boxes.h"
#include "support/dice.h"
#include "widgets/backend.h"
#include "widgets/keys.h"

namespace sessions {

enum class Kind { kStart, kType, kPress, kClick, kPaste, kClear, kDeactivate, kActivate, kClose };

struct Action {
  Kind kind = Kind::kType;
  char32_t c = 0;             // kType
  widgets::KeyCode key = 0;   // kPress
  widgets::ShiftState shift;  // kPress
  int target = 0;             // kClick: a control's number (window.h)
  std::string text;           // kPaste
};

// The character an action hands to the focused control, if any: a key press gives what a plain
// keyboard layout gives (Ctrl+letter its control character); Tab moves the focus.
std::optional<char32_t> CharacterOf(const Action& a);

// The seeded stream of actions and answers.
class ActionDice {
 public:
  explicit ActionDice(std::uint64_t seed) : dice_(seed) {}

  // Typing any character, keys, clicks on the fields and boxes, pastes of arbitrary text,
  // clearing the field, leaving the window and coming back.
  Action Next();
  // How the user answers a box: every way it can be dismissed, Cancel only where it has one.
  contract::Answer AnswerFor(widgets::MessageBoxButtons buttons);

 private:
  char32_t AnyCharacter();
  std::string AnyPaste();

  support::Dice dice_;
};

}  // namespace sessions
