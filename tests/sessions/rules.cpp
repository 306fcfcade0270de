/*
 * Checks what one session action recorded against the window's rules, and returns the first broken
 * rule as a sentence, or "" when every rule held. CheckStep first runs the filter,
 * confirmation-cause and error-report checks. It then cuts the step into spans between the
 * confirmations and lets each span change only what the action itself may change. CheckConfirm
 * judges one confirmation against the conversion model's parse, with clamping to the field's
 * range. The expected messages are the model's and the literal strings written here.
 */
#include "rules.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "conversion_model.h"
#include "replay.h"

namespace sessions {

namespace keys = widgets::keys;
using contract::Answer;

namespace {

// What the conversion error says, NULs in the text included.
std::string InvalidMessage(const std::string& text) {
  return model::InvalidIntegerMessage(text);
}

// The last field of a box's caption: its weight right-aligned in three when ticked, else 0.
std::string CaptionEnding(int bit, bool ticked) {
  // Pads the weight to three columns. Bit 5 ticked gives " 32", bit 7 ticked gives "128", and any
  // cleared bit gives "  0".
  std::string n = std::to_string(ticked ? 1 << bit : 0);
  return std::string(3 - n.size(), ' ') + n;
}

// Only digits, backspace, tab and carriage return pass the filter; a space or a letter typed into
// a field is refused.
bool Accepted(char32_t c) {
  return (c >= U'0' && c <= U'9') || c == U'\b' || c == U'\t' || c == U'\r';
}

// A refused character shows exactly the filter's message and changes no text; an accepted
// one, or one that reaches no field, never shows it.
std::string CheckFilter(const Step& step, int focused_field, bool refused) {
  int messages = 0;
  // Each comparison adds 0 or 1, so this counts every box that showed the filter's text.
  for (const Box& box : step.boxes) messages += box.text == kFilterMessage;
  if (!refused) return messages != 0 ? "the filter's message came up" : "";
  // A refused character must show exactly one filter message, and it must be the first box of the
  // action.
  if (messages != 1 || step.boxes[0].text != kFilterMessage) {
    return "a refused character showed " + std::to_string(messages) + " filter messages" +
           (step.boxes.empty() ? "" : ", first box " + Quoted(step.boxes[0].text));
  }
  // The box's own answer may confirm the field (Enter's release); the character did nothing.
  const State& settled = step.confirms.empty() ? step.after : step.confirms.front().start;
  // Only the texts are compared here, both when the box came up and once the action settled; the
  // ticks are left to CheckStep's spans.
  if (step.boxes[0].at.texts != step.before.texts || settled.texts != step.before.texts) {
    return "a refused character changed the " + std::string(kFieldNames[focused_field]) +
           " field to " + Quoted(settled.texts[focused_field]);
  }
  return "";
}

// Enter, Tab and a click on another control confirm the field that has the focus; nothing
// else does, but the release of Enter that answered a box.
std::string CheckConfirmsCause(const Step& step) {
  const int expected = FieldConfirmedBy(step);
  bool enter_answered = false;
  // An Enter answer lets a confirmation happen even when the action itself confirms nothing,
  // because the key's release can reach the focused field.
  for (const Box& box : step.boxes) enter_answered |= box.answer == Answer::kEnter;
  // Only the first confirmation is matched against the expected field; any later ones are not
  // checked here.
  if (expected >= 0 && (step.confirms.empty() || step.confirms.front().field != expected)) {
    return std::string("the ") + kFieldNames[expected] + " field was not confirmed";
  }
  if (expected < 0 && !enter_answered && !step.confirms.empty()) {
    return std::string("the ") + kFieldNames[step.confirms.front().field] + " field was confirmed";
  }
  return "";
}

// Every error report comes from a confirmation that raised the error, and says what it
// said. OK and Enter go on; Cancel, Escape and the close button end the program with
// status 0, and the window stays as it was when the report came up.
std::string CheckReports(const Step& step) {
  // Boxes with the error icon count as reports. The i-th report is paired with the i-th
  // confirmation that threw, in order.
  std::vector<std::size_t> reports;
  for (std::size_t i = 0; i < step.boxes.size(); ++i) {
    if (step.boxes[i].icon == widgets::MessageBoxIcon::kError) reports.push_back(i);
  }
  std::vector<const Confirm*> raised;
  for (const Confirm& c : step.confirms) {
    if (c.threw) raised.push_back(&c);
  }
  if (reports.size() != raised.size()) {
    return std::to_string(raised.size()) + " errors raised, " + std::to_string(reports.size()) +
           " reports shown";
  }
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const Box& report = step.boxes[reports[i]];
    // The report says what the error said, as a sentence, and what the answers do.
    const std::string& what = raised[i]->what;
    // Adds a period only when the message lacks one. "Bad number" becomes "Bad number." followed
    // by the two lines of instructions; "Bad." keeps its single period.
    const std::string expected = what + (what.ends_with('.') ? "" : ".") +
                                 "\r\n\r\nPress OK to ignore and risk data corruption.\r\nPress "
                                 "Cancel to kill the program.";
    if (report.text != expected) return "the report reads " + Quoted(report.text);
    // A report answered with Cancel, Escape or the close button must end the program with status
    // 0. It must also be the last box, and the window must be unchanged since it came up. The
    // check then returns at once, skipping the remaining reports and the final check below.
    if (report.answer != Answer::kClickOk && report.answer != Answer::kEnter) {
      if (!step.ended || step.exit_status != 0) {
        return "answering the report " + AnswerName(report.answer) +
               " did not end the program with status 0";
      }
      if (reports[i] != step.boxes.size() - 1 || step.after != report.at) {
        return "something ran after the report ended the program";
      }
      return "";
    }
  }
  // When no report ended the program, the program must still be running.
  return step.ended ? "the program ended without being told to" : "";
}

std::string CheckToggle(int bit, const State& before_toggle, const State& after) {
  // before_toggle is the start of the last span, so any confirmation earlier in the step is
  // already counted in it.
  Row<bool, kBits> expected = before_toggle.ticks;
  expected[bit] = !expected[bit];
  int sum = 0;
  // The value text must be the decimal sum of the ticked weights; bits 0 and 3 ticked must read
  // "9".
  for (int b = 0; b < kBits; ++b) sum += after.ticks[b] ? 1 << b : 0;
  if (after.ticks != expected || after.texts[kValue] != std::to_string(sum)) {
    return "toggling bit " + std::to_string(bit) + " gave " + Describe(after);
  }
  return "";
}

}  // namespace

int FieldConfirmedBy(const Step& step) {
  const Action& a = step.action;
  // Ctrl+Enter and Ctrl+Tab confirm nothing. In an inactive window the keys reach no field, so
  // there is no confirmation either.
  if (a.kind == Kind::kPress && !a.shift.ctrl && (a.key == keys::kEnter || a.key == keys::kTab)) {
    return step.active ? FieldOf(step.focused) : -1;
  }
  if (a.kind == Kind::kClick) {
    // A click on an inactive window leaves the control the window would restore. Clicking the
    // control already left confirms nothing, and leaving a bit or no control gives -1.
    const int leaving = step.active ? step.focused : step.remembered;
    if (leaving != a.target) return FieldOf(leaving);
  }
  return -1;
}

std::string CheckConfirm(const Confirm& c, const std::vector<Box>& boxes) {
  const std::string name =
      std::string("confirming the ") + kFieldNames[c.field] + " field " + Quoted(c.text) + ": ";
  std::vector<std::string> shown;
  // The boxes from first_box up to end_box are the ones shown while this confirmation ran.
  for (std::size_t i = c.first_box; i < c.end_box; ++i) shown.push_back(boxes[i].text);

  const Range range = kRanges[c.field];
  const std::optional<std::int32_t> parsed = model::ParseInteger(c.text);
  // A non-empty text the model cannot parse must raise exactly the model's message, and it must
  // leave the window and the boxes untouched.
  if (!c.text.empty() && !parsed) {
    if (!c.threw || c.what != InvalidMessage(c.text)) {
      return name + "expected the error " + Quoted(InvalidMessage(c.text)) + ", got " +
             (c.threw ? Quoted(c.what) : "none");
    }
    if (c.end != c.start || !shown.empty()) {
      return name + "an unconvertible text changed the window or showed a box";
    }
    return "";
  }
  // An empty text becomes the range's minimum with "Value can't be empty". For a range of 1 to
  // 127, the text "200" must show "Value must be at most 127 or lower" and read "127". A text
  // inside the range must show no box at all.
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
    return name + "expected " + (message.empty() ? "no box" : Quoted(message[0])) + ", shown " +
           std::to_string(shown.size()) + (shown.empty() ? "" : " first " + Quoted(shown[0]));
  }
  // The field must read the canonical decimal, so "007" has to become "7".
  if (c.end.texts[c.field] != std::to_string(expected)) {
    return name + "expected it to read " + std::to_string(expected) + ", it reads " +
           Quoted(c.end.texts[c.field]);
  }

  // Even after the field has been clamped, a CV field may throw, but only with the error for its
  // partner's text, and only when that text really does not parse.
  if (c.threw) {
    // Only the other CV's text may fail: a CV field reads its partner to make the address.
    const int partner = c.field == kCV17 ? kCV18 : c.field == kCV18 ? kCV17 : -1;
    if (partner < 0 || c.what != InvalidMessage(c.start.texts[partner]) ||
        model::ParseInteger(c.start.texts[partner])) {
      return name + "unexpected error " + Quoted(c.what);
    }
    return "";
  }

  // After the value field is confirmed, the ticks must be its binary digits, so 5 ticks bits 0 and
  // 2. The captions must match, and the three address fields must stay as they were.
  if (c.field == kValue) {
    const std::int32_t value = expected;
    for (int b = 0; b < kBits; ++b) {
      if (c.end.ticks[b] != ((value >> b & 1) != 0)) {
        return name + "the boxes do not sum to " + std::to_string(value) + ": " + Describe(c.end);
      }
    }
    if (std::string broken = CheckCaptions(c.end); !broken.empty()) return broken;
    for (int f : {kAddress, kCV17, kCV18}) {
      if (c.end.texts[f] != c.start.texts[f]) return name + "an address field changed";
    }
    return "";
  }
  // After an address field is confirmed, all three address texts must be canonical and in range.
  // The address must equal (CV17 - 192) * 256 + CV18; CV17 195 and CV18 10 give 778.
  Row<std::int32_t, 3> v;
  for (int f : {kAddress, kCV17, kCV18}) {
    const std::optional<std::int32_t> n = model::ParseInteger(c.end.texts[f]);
    if (!n || std::to_string(*n) != c.end.texts[f] || *n < kRanges[f].min || *n > kRanges[f].max) {
      return name + "the " + kFieldNames[f] +
             " field is not a number in its range: " + Describe(c.end);
    }
    v[f] = *n;
  }
  if (v[kAddress] != (v[kCV17] - 192) * 256 + v[kCV18]) {
    return name + "the address fields disagree: " + Describe(c.end);
  }
  // Confirming an address field must leave the value text and every tick as they were.
  if (c.end.texts[kValue] != c.start.texts[kValue] || c.end.ticks != c.start.ticks) {
    return name + "the value field or its boxes changed";
  }
  return "";
}

std::string CheckStep(const Step& step) {
  const Action& a = step.action;
  // Closing must show no box, confirm nothing and end the event loop, not end the program through
  // a report.
  if (a.kind == Kind::kClose) {
    if (!step.boxes.empty() || !step.confirms.empty()) {
      return "closing showed a box or confirmed a field";
    }
    if (!step.loop_ended || step.ended) return "closing did not end the loop normally";
    return "";
  }
  // In an inactive window no control counts as focused, so typing neither edits nor toggles
  // anything.
  const int focused_field = step.active ? FieldOf(step.focused) : -1;
  const int focused_bit = step.active ? BitOf(step.focused) : -1;

  // What the action itself may change, outside the confirmations it caused.
  const std::optional<char32_t> typed = CharacterOf(a);
  const bool refused = focused_field >= 0 && typed && !Accepted(*typed);
  // Accepted typing, paste, clear, or any key pressed without Ctrl other than Tab may change the
  // focused field's text.
  const bool edits = focused_field >= 0 && !refused &&
                     (a.kind == Kind::kPaste || a.kind == Kind::kClear || typed ||
                      (a.kind == Kind::kPress && !a.shift.ctrl && a.key != keys::kTab));
  int toggled = -1;
  if (a.kind == Kind::kClick && BitOf(a.target) >= 0) toggled = BitOf(a.target);
  // A typed space on a focused bit toggles that bit, just as a click on the bit does.
  if (focused_bit >= 0 && typed == U' ') toggled = focused_bit;

  // The three checks run in this order, and the first broken rule wins.
  for (const std::string& broken :
       {CheckFilter(step, focused_field, refused), CheckConfirmsCause(step), CheckReports(step)}) {
    if (!broken.empty()) return broken;
  }

  // Between the confirmations, only the action's own effect.
  std::vector<std::pair<const State*, const State*>> spans;
  // The spans run from before the action to the first confirmation's start, from each
  // confirmation's end to the next one's start, and from the last end to after the action. The
  // confirmations themselves are judged by CheckConfirm.
  const State* from = &step.before;
  for (const Confirm& c : step.confirms) {
    spans.push_back({from, &c.start});
    from = &c.end;
  }
  spans.push_back({from, &step.after});
  for (auto [s, e] : spans) {
    for (int f = 0; f < kFields; ++f) {
      // A toggle may also change the value field's text, since the value follows the ticks.
      const bool may = (edits && f == focused_field) || (toggled >= 0 && f == kValue);
      if (s->texts[f] != e->texts[f] && !may) {
        return std::string("the ") + kFieldNames[f] + " field changed from " + Quoted(s->texts[f]) +
               " to " + Quoted(e->texts[f]);
      }
    }
    if (s->ticks != e->ticks && toggled < 0) return "a box changed: " + Describe(*e);
  }
  // When a report ended the program, the window after the action is the frozen one, so the toggle
  // and caption checks are skipped.
  if (!step.ended) {
    if (toggled >= 0) {
      if (std::string broken = CheckToggle(toggled, *spans.back().first, step.after);
          !broken.empty()) {
        return broken;
      }
    }
    if (std::string broken = CheckCaptions(step.after); !broken.empty()) return broken;
  }
  // Coming back to an inactive window must put the focus back where the window remembered it.
  if (a.kind == Kind::kActivate && !step.active && step.focused_after != step.remembered) {
    return "coming back did not give the focus back to where it was";
  }
  // These four actions must never bring up a box.
  if ((a.kind == Kind::kPaste || a.kind == Kind::kClear || a.kind == Kind::kDeactivate ||
       a.kind == Kind::kActivate) &&
      !step.boxes.empty()) {
    return "a box came up: " + Quoted(step.boxes[0].text);
  }
  return "";
}

std::string CheckCaptions(const State& s) {
  for (int b = 0; b < kBits; ++b) {
    const std::string ending = CaptionEnding(b, s.ticks[b]);
    const std::string& caption = s.captions[b];
    // A caption shorter than three characters fails. Bit 2 ticked must end in "  4".
    if (caption.size() < 3 || caption.compare(caption.size() - 3, 3, ending) != 0) {
      return "bit " + std::to_string(b) + (s.ticks[b] ? " ticked" : " clear") + " but captioned " +
             Quoted(caption);
    }
  }
  return "";
}

}  // namespace sessions
