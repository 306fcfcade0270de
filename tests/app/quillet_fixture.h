// The program started on the headless backend, with helpers that read like the user's actions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/main.h"
#include "widgets/application.h"
#include "widgets/headless/backend.h"
#include "widgets/headless/user.h"
#include "widgets/headless_user.h"

class Quillet {
 public:
  // Runs the program's entry sequence up to its event loop.
  Quillet();
  // Closes the window if the test left it open, and lets the loop end.
  ~Quillet();

  Tfrm_Main& Window() const { return *frm_Main; }

  // Clicks into the field, empties it and types text.
  void Retype(widgets::Edit& field, std::string_view text);
  // Clicks into the field, empties it and pastes text (which the typing filter never sees).
  void PasteInto(widgets::Edit& field, std::string_view text);
  // Retypes the field and presses Enter.
  void Confirm(widgets::Edit& field, std::string_view text);
  // Answers the next box shown.
  void Answer(contract::Answer answer) { boxes.Queue(answer); }

  // The texts of the boxes shown so far, oldest first; Shown() also clears the record.
  std::vector<std::string> Shown();
  // The ticked state of the eight boxes, bit 0 first.
  std::vector<bool> Bits() const;
  // The last field of each box's caption: its weight when ticked, "  0" when clear.
  std::vector<std::string> BitWeights() const;
  widgets::CheckBox& Bit(int i) const { return *Window().chk_Bit[static_cast<std::size_t>(i)]; }
  widgets::Control* Focused() const { return backend.Focused(); }

  widgets::headless::Backend backend;
  contract::BoxAnswers boxes;
  widgets::Application app{backend};
  widgets::headless::User user{backend};
};

// Bits of a value, bit 0 first, for comparing with Quillet::Bits().
std::vector<bool> BitsOf(int value);
