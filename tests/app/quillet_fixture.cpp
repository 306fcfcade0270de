/*
 * Starts the program on a headless backend and drives it with user-like actions. The message-box
 * record and its queued answers are attached to the backend before the program starts, so every
 * box it shows, even during start, is answered and kept. The helpers send clicks, keys and pastes
 * through the headless user. Shown() drains the record, while Bits() and BitWeights() read the
 * window's eight check boxes.
 */
#include "app/quillet_fixture.h"

#include "app/program.h"

Quillet::Quillet() {
  // Must come before StartQuillet so that no box shown during start escapes the record.
  contract::AnswerBoxes(backend, boxes);
  StartQuillet(app);
  app.Run();
}

Quillet::~Quillet() {
  // The window is closed only while the program still runs. After a normal end or an exit from the
  // error report, input is no longer delivered.
  if (!app.Terminated() && !backend.Exited()) user.Close();
  // Cleared so that no later test reaches this instance's window through the global pointer.
  frm_Main = nullptr;
}

void Quillet::Retype(widgets::Edit& field, std::string_view text) {
  user.Click(field);
  // Emptying first makes the typed text replace the old content instead of joining it at the
  // caret.
  user.Clear();
  user.Type(text);
}

void Quillet::PasteInto(widgets::Edit& field, std::string_view text) {
  user.Click(field);
  user.Clear();
  user.Paste(text);
}

void Quillet::Confirm(widgets::Edit& field, std::string_view text) {
  Retype(field, text);
  user.Enter();
}

std::vector<std::string> Quillet::Shown() {
  std::vector<std::string> texts;
  // TakeShown empties the record, so a second call returns only boxes shown in between.
  for (const auto& box : boxes.TakeShown()) texts.push_back(box.text);
  return texts;
}

std::vector<bool> Quillet::Bits() const {
  std::vector<bool> bits;
  for (const auto& box : Window().chk_Bit) bits.push_back(box->Checked());
  return bits;
}

std::vector<std::string> Quillet::BitWeights() const {
  std::vector<std::string> weights;
  for (const auto& box : Window().chk_Bit) {
    const std::string& caption = box->Caption();
    // Takes the last three characters, for example "...=   128" gives "128" and "...=     0" gives
    // "  0". Each caption must be at least three characters long.
    weights.push_back(caption.substr(caption.size() - 3));
  }
  return weights;
}

std::vector<bool> BitsOf(int value) {
  std::vector<bool> bits;
  // Only the low eight bits are kept; 3 gives true, true, then six false.
  for (int i = 0; i < 8; ++i) bits.push_back((value >> i & 1) != 0);
  return bits;
}
