// The printed replay of a random session: every action, each box and how it was answered,
// each confirmation, and the window after the action, as one line each; and the same words
// for the rules' messages.
#pragma once

#include <iosfwd>
#include <string>

#include "actions.h"
#include "contract_boxes.h"
#include "window.h"

namespace sessions {

// A text in quotes, its control characters and bytes outside ASCII escaped.
std::string Quoted(const std::string& text);
// The fields' texts and the ticked bits, bit 7 first.
std::string Describe(const State& s);
std::string Describe(const Action& a);
std::string AnswerName(contract::Answer a);
// "Enter", "Left", or the character a key types.
std::string KeyName(widgets::KeyCode key);
// "address", "bit 3", "none" or "?".
std::string ControlName(int control);

// Prints a session as it runs, when asked to; says nothing otherwise.
class Replay {
 public:
  Replay(std::ostream& out, bool verbose) : out_(out), verbose_(verbose) {}

  void Action(int index, const sessions::Action& a);
  void BoxShown(const std::string& text, contract::Answer answer);
  void Confirmed(int field, const std::string& text, bool threw, const std::string& what);
  void After(const State& s, int focused);
  void Failed(const std::string& what);

 private:
  std::ostream& out_;
  bool verbose_;
};

}  // namespace sessions
