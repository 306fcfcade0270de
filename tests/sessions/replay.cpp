/*
 * Turns actions, window states, box answers and control numbers into the words that the replay
 * prints and that the rules' failure messages reuse. Each Replay member writes one line to its
 * stream, and only when verbose. Action starts its line with "#" and the action's index. The
 * others indent two spaces beneath it, so an action, its boxes, its confirmations and the window
 * after it read as one block.
 */
#include "replay.h"

#include <ostream>
#include <sstream>

#include "conversion_model.h"
#include "widgets/headless/utf.h"

namespace sessions {

namespace keys = widgets::keys;
using contract::Answer;

// A key with no name here is printed as its code taken as one character, which is how a letter key
// prints as itself.
std::string KeyName(widgets::KeyCode key) {
  switch (key) {
    case keys::kBackspace:
      return "Backspace";
    case keys::kTab:
      return "Tab";
    case keys::kEnter:
      return "Enter";
    case keys::kEscape:
      return "Escape";
    case keys::kSpace:
      return "Space";
    case keys::kEnd:
      return "End";
    case keys::kHome:
      return "Home";
    case keys::kLeft:
      return "Left";
    case keys::kRight:
      return "Right";
    case keys::kDelete:
      return "Delete";
    default:
      return std::string(1, static_cast<char>(key));
  }
}

std::string Quoted(const std::string& text) {
  return "\"" + model::Escaped(text) + "\"";
}

std::string Describe(const State& s) {
  std::string out;
  for (int f = 0; f < kFields; ++f)
    out += std::string(kFieldNames[f]) + "=" + Quoted(s.texts[f]) + " ";
  out += "bits=";
  // Bits are written from the highest down, so with only bits 0 and 2 ticked this reads
  // "00000101".
  for (int b = kBits - 1; b >= 0; --b) out += s.ticks[b] ? '1' : '0';
  return out;
}

std::string Describe(const Action& a) {
  std::ostringstream out;
  switch (a.kind) {
    case Kind::kStart:
      out << "start";
      break;
    case Kind::kType:
      // Shows the code point in hexadecimal and then its UTF-8 text quoted. For example, 0x41
      // prints as U+41 "A". The hex flag stays on this local stream.
      out << "type U+" << std::hex << static_cast<std::uint32_t>(a.c) << " "
          << Quoted(widgets::headless::CodePointToUtf8(a.c));
      break;
    case Kind::kPress:
      // Ctrl is always written before Shift, for example "press Ctrl+Shift+Home".
      out << "press " << (a.shift.ctrl ? "Ctrl+" : "") << (a.shift.shift ? "Shift+" : "");
      out << KeyName(a.key);
      break;
    case Kind::kClick:
      // Any click target that is not a field is taken as a bit. The control number itself indexes
      // the field names.
      if (FieldOf(a.target) >= 0) {
        out << "click the " << kFieldNames[a.target] << " field";
      } else {
        out << "click bit " << BitOf(a.target);
      }
      break;
    case Kind::kPaste:
      out << "paste " << Quoted(a.text) << " (" << a.text.size() << " bytes)";
      break;
    case Kind::kClear:
      out << "clear the field";
      break;
    case Kind::kDeactivate:
      out << "switch to another program";
      break;
    case Kind::kActivate:
      out << "come back";
      break;
    case Kind::kClose:
      out << "close the window";
      break;
  }
  return out.str();
}

std::string AnswerName(Answer a) {
  switch (a) {
    case Answer::kClickOk:
      return "OK";
    case Answer::kClickCancel:
      return "Cancel";
    case Answer::kEnter:
      return "Enter";
    case Answer::kEscape:
      return "Escape";
    case Answer::kCloseButton:
      return "close button";
  }
  // Reached only for a value that none of the cases names.
  return "?";
}

std::string ControlName(int control) {
  if (FieldOf(control) >= 0) return kFieldNames[control];
  if (BitOf(control) >= 0) return "bit " + std::to_string(BitOf(control));
  // kNoControl reads "none"; any other number that is neither a field nor a bit, such as
  // kOtherControl, reads "?".
  return control == kNoControl ? "none" : "?";
}

void Replay::Action(int index, const sessions::Action& a) {
  if (verbose_) out_ << "#" << index << " " << Describe(a) << "\n";
}

void Replay::BoxShown(const std::string& text, Answer answer) {
  if (verbose_) out_ << "  box " << Quoted(text) << " answered " << AnswerName(answer) << "\n";
}

// The " threw" part appears only when the confirmation raised an error.
void Replay::Confirmed(int field, const std::string& text, bool threw, const std::string& what) {
  if (verbose_) {
    out_ << "  confirm " << kFieldNames[field] << " " << Quoted(text)
         << (threw ? " threw " + Quoted(what) : "") << "\n";
  }
}

void Replay::After(const State& s, int focused) {
  if (verbose_) out_ << "  " << Describe(s) << " focus=" << ControlName(focused) << "\n";
}

void Replay::Failed(const std::string& what) {
  if (verbose_) out_ << "  FAILED: " << what << "\n";
}

}  // namespace sessions
