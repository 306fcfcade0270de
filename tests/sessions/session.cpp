#include "session.h"

#include <array>
#include <cstdio>
#include <exception>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

#include "app/main.h"
#include "app/program.h"
#include "conversion_model.h"
#include "core/conversion.h"
#include "widgets/application.h"
#include "widgets/check_box.h"
#include "widgets/edit.h"
#include "widgets/headless/backend.h"
#include "widgets/headless/user.h"
#include "widgets/headless/utf.h"
#include "widgets/keys.h"

namespace {

using widgets::headless::Answer;
namespace keys = widgets::keys;

const std::string kFilterMessage = "Use only numerical characters, Backspace, Delete or Enter";

// The four fields, in this order everywhere below, and the range each confirms into.
constexpr int kFields = 4;
constexpr int kAddress = 0, kCV17 = 1, kCV18 = 2, kValue = 3;
constexpr int kBits = 8;
struct Range {
  std::int32_t min, max;
};
constexpr Range kRanges[kFields] = {{0, 10239}, {192, 231}, {0, 255}, {0, 255}};
const char* const kFieldNames[kFields] = {"address", "CV17", "CV18", "value"};

// A fixed row of values indexed by field or bit number.
template <class T, std::size_t N>
struct Row {
  std::array<T, N> items{};
  T& operator[](int i) { return items[static_cast<std::size_t>(i)]; }
  const T& operator[](int i) const { return items[static_cast<std::size_t>(i)]; }
  bool operator==(const Row&) const = default;
};

// What the window shows, as far as the rules speak of it.
struct State {
  Row<std::string, kFields> texts;
  Row<bool, kBits> ticks;
  Row<std::string, kBits> captions;
  bool operator==(const State&) const = default;
};

std::string Quoted(const std::string& text) {
  return "\"" + model::Escaped(text) + "\"";
}

std::string Describe(const State& s) {
  std::string out;
  for (int f = 0; f < kFields; ++f)
    out += std::string(kFieldNames[f]) + "=" + Quoted(s.texts[f]) + " ";
  out += "bits=";
  for (int b = kBits - 1; b >= 0; --b) out += s.ticks[b] ? '1' : '0';
  return out;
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
  return "?";
}

// The last field of a box's caption: its weight right-aligned in three when ticked, else 0.
std::string CaptionEnding(int bit, bool ticked) {
  std::string n = std::to_string(ticked ? 1 << bit : 0);
  return std::string(3 - n.size(), ' ') + n;
}

// What the conversion error says, NULs in the text included.
std::string InvalidMessage(const std::string& text) {
  return model::InvalidIntegerMessage(text);
}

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

enum class Kind { kStart, kType, kPress, kClick, kPaste, kClear, kDeactivate, kActivate, kClose };

struct Action {
  Kind kind = Kind::kType;
  char32_t c = 0;             // kType
  widgets::KeyCode key = 0;   // kPress
  widgets::ShiftState shift;  // kPress
  int target = 0;             // kClick: fields 0 to 3, then bits 0 to 7 as 4 to 11
  std::string text;           // kPaste

  std::string Describe() const {
    std::ostringstream out;
    switch (kind) {
      case Kind::kStart:
        out << "start";
        break;
      case Kind::kType:
        out << "type U+" << std::hex << static_cast<std::uint32_t>(c) << " "
            << Quoted(widgets::headless::CodePointToUtf8(c));
        break;
      case Kind::kPress:
        out << "press " << (shift.ctrl ? "Ctrl+" : "") << (shift.shift ? "Shift+" : "");
        out << KeyName(key);
        break;
      case Kind::kClick:
        if (target < kFields) {
          out << "click the " << kFieldNames[target] << " field";
        } else {
          out << "click bit " << target - kFields;
        }
        break;
      case Kind::kPaste:
        out << "paste " << Quoted(text) << " (" << text.size() << " bytes)";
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
};

// The headless backend, with each box answered when it comes up, as the session's dice say:
// Cancel only where the box has it.
class DiceBackend : public widgets::headless::Backend {
 public:
  std::function<Answer(const widgets::MessageBoxRequest&)> on_box;

  widgets::MessageBoxResult ShowMessageBox(const widgets::MessageBoxRequest& request) override {
    answers.clear();
    answers.push_back(on_box(request));
    return Backend::ShowMessageBox(request);
  }
};

class Session {
 public:
  Session(std::uint64_t seed, bool verbose) : random_(seed), verbose_(verbose) {
    backend_.on_box = [this](const widgets::MessageBoxRequest& r) { return BoxShown(r); };
    StartQuillet(app_);
    app_.Run();
    for (int f = 0; f < kFields; ++f) WatchConfirms(f);
  }

  ~Session() {
    if (!app_.Terminated() && !backend_.Exited()) user_.Close();
    frm_Main = nullptr;
  }

  SessionResult Run(int actions) {
    SessionResult result;
    current_.kind = Kind::kStart;
    CheckCaptions(Snap());
    for (int i = 0; i < actions && failure_.empty() && !backend_.Exited(); ++i) {
      index_ = i;
      Step(NextAction());
      result.actions_done = i + 1;
    }
    if (backend_.Exited()) {
      result.ended_from_report = true;
      // Nothing runs after the end, whatever the user does.
      const State end = Snap();
      for (int i = 0; i < 3 && failure_.empty(); ++i) {
        index_ = result.actions_done++;
        current_ = NextAction();
        boxes_.clear();
        Perform(current_);
        if (!boxes_.empty() || Snap() != end) Fail("something ran after the program ended");
      }
    } else if (failure_.empty()) {
      index_ = result.actions_done++;
      Action close;
      close.kind = Kind::kClose;
      Step(close);
    }
    result.failure = failure_;
    return result;
  }

 private:
  struct Box {
    std::string text;
    widgets::MessageBoxIcon icon;
    Answer answer;
    State at;  // the window as the box came up
  };
  struct Confirm {
    int field;
    std::string text;  // the field's text as the confirmation began
    State start, end;
    std::size_t first_box = 0, end_box = 0;  // the boxes shown while it ran
    bool threw = false;
    std::string what;
  };

  widgets::Edit* Field(int f) const {
    widgets::Edit* const fields[kFields] = {frm_Main->edt_1, frm_Main->edt_2, frm_Main->edt_3,
                                            frm_Main->edt_4};
    return fields[f];
  }
  widgets::CheckBox* Bit(int b) const {
    return frm_Main->chk_Bit[static_cast<std::size_t>(b)].get();
  }
  widgets::Control* Target(int t) const {
    return t < kFields ? static_cast<widgets::Control*>(Field(t)) : Bit(t - kFields);
  }
  int FieldIndex(const widgets::Control* c) const {
    for (int f = 0; f < kFields; ++f) {
      if (c == Field(f)) return f;
    }
    return -1;
  }
  int BitIndex(const widgets::Control* c) const {
    for (int b = 0; b < kBits; ++b) {
      if (c && c == Bit(b)) return b;
    }
    return -1;
  }

  std::string FocusName() const {
    widgets::Control* c = backend_.Focused();
    if (FieldIndex(c) >= 0) return kFieldNames[FieldIndex(c)];
    if (BitIndex(c) >= 0) return "bit " + std::to_string(BitIndex(c));
    return c ? "?" : "none";
  }

  State Snap() const {
    State s;
    for (int f = 0; f < kFields; ++f) s.texts[f] = Field(f)->Text();
    for (int b = 0; b < kBits; ++b) {
      if (widgets::CheckBox* box = Bit(b)) {
        s.ticks[b] = box->Checked();
        s.captions[b] = box->Caption();
      }
    }
    return s;
  }

  void Fail(const std::string& what) {
    if (!failure_.empty()) return;
    failure_ = "action " + std::to_string(index_) + " (" + current_.Describe() + "): " + what;
    if (verbose_) std::cout << "  FAILED: " << what << "\n";
  }

  // --- The dice -------------------------------------------------------------------------

  std::size_t Below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }
  bool Chance(std::size_t one_in) { return Below(one_in) == 0; }
  template <class T>
  T Pick(std::initializer_list<T> choices) {
    return *(choices.begin() + Below(choices.size()));
  }

  char32_t AnyCharacter() {
    switch (Below(8)) {
      case 0:
      case 1:
      case 2:
        return static_cast<char32_t>(U'0' + Below(10));
      case 3:
        return Pick<char32_t>({U'a', U'f', U'x', U'z', U'A', U'F', U'X', U'Z'});
      case 4:
        return Pick<char32_t>({U' ', U'+', U'-', U'$', U'%', U'&', U'.', U','});
      case 5:
        return Chance(5) ? char32_t{127} : static_cast<char32_t>(1 + Below(31));
      case 6:
        return Pick<char32_t>({U'\b', U'\t', U'\r', U'\n'});
      default:
        return Pick<char32_t>({0xE9, 0xDF, 0xA0, 0x663, 0xFF11, 0xFFFD, 0x1F600});
    }
  }

  std::string InBase(std::uint64_t value, std::uint64_t base) {
    std::string out;
    do {
      out.insert(out.begin(), "0123456789abcdef"[value % base]);
      value /= base;
    } while (value != 0);
    return out;
  }

  std::string AnyPaste() {
    switch (Below(9)) {
      case 0:
        return "";
      case 1:
      case 2:
        return Pick<std::string>({"", "", " ", "\t", "0", "00", "+", "-"}) +
               std::to_string(Below(Chance(2) ? 300 : 12000));
      case 3: {
        const std::string prefix = Pick<std::string>({"$", "x", "X", "0x", "0X", "%", "&"});
        const std::uint64_t base = prefix == "%" ? 2 : prefix == "&" ? 8 : 16;
        return Pick<std::string>({"", "", "-", "+", " "}) + prefix + InBase(Below(600), base);
      }
      case 4: {
        std::string junk;
        for (std::size_t n = 1 + Below(6); n > 0; --n) {
          junk += Pick<std::string>({" ", "\t", "+", "-", "$", "%", "&", "x", "z", "G", ".", "7",
                                     std::string(1, '\0'), "\xff", "\xc3\xa9", "\r\n"});
        }
        return junk;
      }
      case 5:
        return std::string(250 + Below(10), Chance(2) ? '0' : ' ') + std::to_string(Below(300));
      case 6:
        return Pick<std::string>({"99999999999", "2147483647", "2147483648", "-2147483648",
                                  "$FFFFFFFF", "-$80000000", "%11111111111111111111111111111111",
                                  "&37777777777", "4294967296"});
      case 7:
        return std::to_string(Below(300)) +
               Pick<std::string>({" ", "z", "\t", std::string(1, '\0'), "\xd9\xa3", "0x"});
      default:
        return std::string(300, static_cast<char>('0' + Below(10)));
    }
  }

  Action NextAction() {
    Action a;
    const std::size_t roll = Below(100);
    if (roll < 30) {
      a.kind = Kind::kType;
      a.c = AnyCharacter();
    } else if (roll < 55) {
      a.kind = Kind::kPress;
      a.key = Pick<widgets::KeyCode>({keys::kEnter, keys::kEnter, keys::kEnter, keys::kTab,
                                      keys::kTab, keys::kBackspace, keys::kBackspace, keys::kDelete,
                                      keys::kEscape, keys::kSpace, keys::kHome, keys::kEnd,
                                      keys::kLeft, keys::kRight});
      if (a.key == keys::kTab) a.shift.shift = Chance(3);
    } else if (roll < 59) {
      a.kind = Kind::kPress;
      a.key = static_cast<widgets::KeyCode>('A' + Below(26));
      a.shift.ctrl = true;
    } else if (roll < 79) {
      a.kind = Kind::kClick;
      a.target = static_cast<int>(Below(kFields + kBits));
    } else if (roll < 92) {
      a.kind = Kind::kPaste;
      a.text = AnyPaste();
    } else if (roll < 95) {
      a.kind = Kind::kClear;
    } else if (roll < 98) {
      a.kind = Kind::kDeactivate;
    } else {
      a.kind = Kind::kActivate;
    }
    return a;
  }

  Answer BoxShown(const widgets::MessageBoxRequest& request) {
    Answer answer;
    if (request.buttons == widgets::MessageBoxButtons::kOkCancel) {
      answer = Chance(16) ? Pick({Answer::kClickCancel, Answer::kEscape, Answer::kCloseButton})
                          : Pick({Answer::kClickOk, Answer::kEnter});
    } else {
      answer = Pick({Answer::kClickOk, Answer::kEnter, Answer::kEscape, Answer::kCloseButton});
    }
    if (backend_.Exited()) Fail("a box came up after the program ended: " + Quoted(request.text));
    boxes_.push_back({request.text, request.icon, answer, Snap()});
    if (verbose_) {
      std::cout << "  box " << Quoted(request.text) << " answered " << AnswerName(answer) << "\n";
    }
    return answer;
  }

  // --- Confirmations --------------------------------------------------------------------

  // Wraps the field's editing-done handler to look at the window before and after it.
  void WatchConfirms(int f) {
    widgets::Edit* edit = Field(f);
    edit->on_editing_done = [this, f, handler = edit->on_editing_done](widgets::Control* sender) {
      if (backend_.Exited()) Fail("a field was confirmed after the program ended");
      Confirm c{f, Field(f)->Text(), Snap(), {}, boxes_.size(), 0, false, {}};
      try {
        handler(sender);
      } catch (...) {
        c.threw = true;
        c.what = widgets::ErrorMessage(std::current_exception());
        Finished(c);
        throw;
      }
      Finished(c);
    };
  }

  void Finished(Confirm& c) {
    c.end = Snap();
    c.end_box = boxes_.size();
    if (verbose_) {
      std::cout << "  confirm " << kFieldNames[c.field] << " " << Quoted(c.text)
                << (c.threw ? " threw " + Quoted(c.what) : "") << "\n";
    }
    CheckConfirm(c);
    confirms_.push_back(c);
  }

  // The confirmed field reads its text's value, or the nearest bound after one short message;
  // an unconvertible text raises the conversion error instead. Without an error, the value
  // field's boxes show its value, or the three address fields agree.
  void CheckConfirm(const Confirm& c) {
    const std::string name =
        std::string("confirming the ") + kFieldNames[c.field] + " field " + Quoted(c.text) + ": ";
    std::vector<std::string> shown;
    for (std::size_t i = c.first_box; i < c.end_box; ++i) shown.push_back(boxes_[i].text);

    const Range range = kRanges[c.field];
    const std::optional<std::int32_t> parsed = model::ParseInteger(c.text);
    if (!c.text.empty() && !parsed) {
      if (!c.threw || c.what != InvalidMessage(c.text)) {
        Fail(name + "expected the error " + Quoted(InvalidMessage(c.text)) + ", got " +
             (c.threw ? Quoted(c.what) : "none"));
      } else if (c.end != c.start || !shown.empty()) {
        Fail(name + "an unconvertible text changed the window or showed a box");
      }
      return;
    }
    std::int32_t expected = c.text.empty() ? range.min : *parsed;
    std::vector<std::string> message;
    if (c.text.empty()) {
      message = {"Value can't be empty"};
    } else if (expected < range.min) {
      message = {"Value must be at least " + std::to_string(range.min) + " or higher"};
      expected = range.min;
    } else if (expected > range.max) {
      message = {"Value must be at most " + std::to_string(range.max) + " or lower"};
      expected = range.max;
    }
    if (shown != message) {
      Fail(name + "expected " + (message.empty() ? "no box" : Quoted(message[0])) + ", shown " +
           std::to_string(shown.size()) + (shown.empty() ? "" : " first " + Quoted(shown[0])));
      return;
    }
    if (c.end.texts[c.field] != std::to_string(expected)) {
      Fail(name + "expected it to read " + std::to_string(expected) + ", it reads " +
           Quoted(c.end.texts[c.field]));
      return;
    }

    if (c.threw) {
      // Only the other CV's text may fail: a CV field reads its partner to make the address.
      const int partner = c.field == kCV17 ? kCV18 : c.field == kCV18 ? kCV17 : -1;
      if (partner < 0 || c.what != InvalidMessage(c.start.texts[partner]) ||
          model::ParseInteger(c.start.texts[partner])) {
        Fail(name + "unexpected error " + Quoted(c.what));
      }
      return;
    }

    if (c.field == kValue) {
      const std::int32_t value = expected;
      for (int b = 0; b < kBits; ++b) {
        if (c.end.ticks[b] != ((value >> b & 1) != 0)) {
          Fail(name + "the boxes do not sum to " + std::to_string(value) + ": " + Describe(c.end));
          return;
        }
      }
      CheckCaptions(c.end);
      for (int f : {kAddress, kCV17, kCV18}) {
        if (c.end.texts[f] != c.start.texts[f]) Fail(name + "an address field changed");
      }
    } else {
      Row<std::int32_t, 3> v;
      for (int f : {kAddress, kCV17, kCV18}) {
        const std::optional<std::int32_t> n = model::ParseInteger(c.end.texts[f]);
        if (!n || std::to_string(*n) != c.end.texts[f] || *n < kRanges[f].min ||
            *n > kRanges[f].max) {
          Fail(name + "the " + kFieldNames[f] +
               " field is not a number in its range: " + Describe(c.end));
          return;
        }
        v[f] = *n;
      }
      if (v[kAddress] != (v[kCV17] - 192) * 256 + v[kCV18]) {
        Fail(name + "the address fields disagree: " + Describe(c.end));
      }
      if (c.end.texts[kValue] != c.start.texts[kValue] || c.end.ticks != c.start.ticks) {
        Fail(name + "the value field or its boxes changed");
      }
    }
  }

  // --- One action -----------------------------------------------------------------------

  void Perform(const Action& a) {
    switch (a.kind) {
      case Kind::kStart:
        break;
      case Kind::kType:
        user_.Type(widgets::headless::CodePointToUtf8(a.c));
        break;
      case Kind::kPress:
        user_.Press(a.key, a.shift);
        break;
      case Kind::kClick:
        user_.Click(*Target(a.target));
        break;
      case Kind::kPaste:
        user_.Paste(a.text);
        break;
      case Kind::kClear:
        user_.Clear();
        break;
      case Kind::kDeactivate:
        user_.Deactivate();
        break;
      case Kind::kActivate:
        user_.Activate();
        break;
      case Kind::kClose:
        user_.Close();
        break;
    }
  }

  // The character an action hands to the focused control, if any: a key press gives what a
  // plain keyboard layout gives (Ctrl+letter its control character); Tab moves the focus.
  static std::optional<char32_t> CharacterOf(const Action& a) {
    if (a.kind == Kind::kType) return a.c;
    if (a.kind != Kind::kPress) return std::nullopt;
    if (a.key >= 'A' && a.key <= 'Z' && a.shift.ctrl) return static_cast<char32_t>(a.key - 'A' + 1);
    switch (a.key) {
      case keys::kEnter:
        return U'\r';
      case keys::kBackspace:
        return U'\b';
      case keys::kEscape:
        return char32_t{27};
      case keys::kSpace:
        return U' ';
      default:
        return std::nullopt;
    }
  }

  static bool Accepted(char32_t c) {
    return (c >= U'0' && c <= U'9') || c == U'\b' || c == U'\t' || c == U'\r';
  }

  void Step(const Action& a) {
    current_ = a;
    if (verbose_) std::cout << "#" << index_ << " " << a.Describe() << "\n";
    const State before = Snap();
    const bool active = backend_.WindowActive();
    widgets::Control* const focused = backend_.Focused();
    widgets::Control* const remembered = frm_Main->ActiveControl();
    const int focused_field = active ? FieldIndex(focused) : -1;
    const int focused_bit = active ? BitIndex(focused) : -1;
    boxes_.clear();
    confirms_.clear();

    Perform(a);
    if (a.kind == Kind::kClose) {
      if (!boxes_.empty() || !confirms_.empty()) Fail("closing showed a box or confirmed a field");
      if (!app_.Terminated() || backend_.Exited()) Fail("closing did not end the loop normally");
      return;
    }
    const State after = Snap();
    if (verbose_) std::cout << "  " << Describe(after) << " focus=" << FocusName() << "\n";

    // What the action itself may change, outside the confirmations it caused.
    const std::optional<char32_t> typed = CharacterOf(a);
    const bool refused = focused_field >= 0 && typed && !Accepted(*typed);
    const bool edits = focused_field >= 0 && !refused &&
                       (a.kind == Kind::kPaste || a.kind == Kind::kClear || typed ||
                        (a.kind == Kind::kPress && !a.shift.ctrl && a.key != keys::kTab));
    int toggled = -1;
    if (a.kind == Kind::kClick && a.target >= kFields) toggled = a.target - kFields;
    if (focused_bit >= 0 && typed == U' ') toggled = focused_bit;

    CheckFilter(focused_field, refused, before, after);
    CheckConfirmsCause(a, active, focused, remembered, focused_field);
    CheckReports(after);
    if (!failure_.empty()) return;

    // Between the confirmations, only the action's own effect.
    std::vector<std::pair<const State*, const State*>> spans;
    const State* from = &before;
    for (const Confirm& c : confirms_) {
      spans.push_back({from, &c.start});
      from = &c.end;
    }
    spans.push_back({from, &after});
    const bool ended = backend_.Exited();
    for (auto [s, e] : spans) {
      for (int f = 0; f < kFields; ++f) {
        const bool may = (edits && f == focused_field) || (toggled >= 0 && f == kValue);
        if (s->texts[f] != e->texts[f] && !may) {
          Fail(std::string("the ") + kFieldNames[f] + " field changed from " + Quoted(s->texts[f]) +
               " to " + Quoted(e->texts[f]));
        }
      }
      if (s->ticks != e->ticks && toggled < 0) Fail("a box changed: " + Describe(*e));
    }
    if (toggled >= 0 && !ended) CheckToggle(toggled, *spans.back().first, after);
    if (!ended) CheckCaptions(after);
    if (a.kind == Kind::kActivate && !active && backend_.Focused() != remembered) {
      Fail("coming back did not give the focus back to where it was");
    }
    if ((a.kind == Kind::kPaste || a.kind == Kind::kClear || a.kind == Kind::kDeactivate ||
         a.kind == Kind::kActivate) &&
        !boxes_.empty()) {
      Fail("a box came up: " + Quoted(boxes_[0].text));
    }
  }

  // A refused character shows exactly the filter's message and changes no text; an accepted
  // one, or one that reaches no field, never shows it.
  void CheckFilter(int focused_field, bool refused, const State& before, const State& after) {
    int messages = 0;
    for (const Box& box : boxes_) messages += box.text == kFilterMessage;
    if (!refused) {
      if (messages != 0) Fail("the filter's message came up");
      return;
    }
    if (messages != 1 || boxes_[0].text != kFilterMessage) {
      Fail("a refused character showed " + std::to_string(messages) + " filter messages" +
           (boxes_.empty() ? "" : ", first box " + Quoted(boxes_[0].text)));
      return;
    }
    // The box's own answer may confirm the field (Enter's release); the character did nothing.
    const State& settled = confirms_.empty() ? after : confirms_.front().start;
    if (boxes_[0].at.texts != before.texts || settled.texts != before.texts) {
      Fail("a refused character changed the " + std::string(kFieldNames[focused_field]) +
           " field to " + Quoted(settled.texts[focused_field]));
    }
  }

  // Enter, Tab and a click on another control confirm the field that has the focus; nothing
  // else does, but the release of Enter that answered a box.
  void CheckConfirmsCause(const Action& a, bool active, widgets::Control* focused,
                          widgets::Control* remembered, int focused_field) {
    int expected = -1;
    if (a.kind == Kind::kPress && !a.shift.ctrl && (a.key == keys::kEnter || a.key == keys::kTab)) {
      expected = focused_field;
    }
    if (a.kind == Kind::kClick) {
      widgets::Control* leaving = active ? focused : remembered;
      if (leaving != Target(a.target)) expected = FieldIndex(leaving);
    }
    bool enter_answered = false;
    for (const Box& box : boxes_) enter_answered |= box.answer == Answer::kEnter;
    if (expected >= 0 && (confirms_.empty() || confirms_.front().field != expected)) {
      Fail(std::string("the ") + kFieldNames[expected] + " field was not confirmed");
    } else if (expected < 0 && !enter_answered && !confirms_.empty()) {
      Fail(std::string("the ") + kFieldNames[confirms_.front().field] + " field was confirmed");
    }
  }

  // Every error report comes from a confirmation that raised the error, and says what it
  // said. OK and Enter go on; Cancel, Escape and the close button end the program with
  // status 0, and the window stays as it was when the report came up.
  void CheckReports(const State& after) {
    std::vector<const Box*> reports;
    for (const Box& box : boxes_) {
      if (box.icon == widgets::MessageBoxIcon::kError) reports.push_back(&box);
    }
    std::vector<const Confirm*> raised;
    for (const Confirm& c : confirms_) {
      if (c.threw) raised.push_back(&c);
    }
    if (reports.size() != raised.size()) {
      Fail(std::to_string(raised.size()) + " errors raised, " + std::to_string(reports.size()) +
           " reports shown");
      return;
    }
    for (std::size_t i = 0; i < reports.size(); ++i) {
      // The report says what the error said, as a sentence, and what the answers do.
      const std::string& what = raised[i]->what;
      const std::string expected = what + (what.ends_with('.') ? "" : ".") +
                                   "\r\n\r\nPress OK to ignore and risk data corruption.\r\nPress "
                                   "Cancel to kill the program.";
      if (reports[i]->text != expected) Fail("the report reads " + Quoted(reports[i]->text));
      const bool ends =
          reports[i]->answer != Answer::kClickOk && reports[i]->answer != Answer::kEnter;
      if (ends) {
        if (!backend_.Exited() || backend_.ExitStatus() != 0) {
          Fail("answering the report " + AnswerName(reports[i]->answer) +
               " did not end the program with status 0");
        } else if (reports[i] != &boxes_.back() || after != reports[i]->at) {
          Fail("something ran after the report ended the program");
        }
        return;
      }
    }
    if (backend_.Exited()) Fail("the program ended without being told to");
  }

  void CheckToggle(int bit, const State& before_toggle, const State& after) {
    Row<bool, kBits> expected = before_toggle.ticks;
    expected[bit] = !expected[bit];
    int sum = 0;
    for (int b = 0; b < kBits; ++b) sum += after.ticks[b] ? 1 << b : 0;
    if (after.ticks != expected || after.texts[kValue] != std::to_string(sum)) {
      Fail("toggling bit " + std::to_string(bit) + " gave " + Describe(after));
    }
  }

  void CheckCaptions(const State& s) {
    for (int b = 0; b < kBits; ++b) {
      const std::string ending = CaptionEnding(b, s.ticks[b]);
      const std::string& caption = s.captions[b];
      if (caption.size() < 3 || caption.compare(caption.size() - 3, 3, ending) != 0) {
        Fail("bit " + std::to_string(b) + (s.ticks[b] ? " ticked" : " clear") + " but captioned " +
             Quoted(caption));
        return;
      }
    }
  }

  std::mt19937_64 random_;
  bool verbose_;
  DiceBackend backend_;
  widgets::Application app_{backend_};
  widgets::headless::User user_{backend_};

  int index_ = 0;
  Action current_;
  std::vector<Box> boxes_;
  std::vector<Confirm> confirms_;
  std::string failure_;
};

}  // namespace

SessionResult RunSession(std::uint64_t seed, int actions, bool verbose) {
  Session session(seed, verbose);
  return session.Run(actions);
}
