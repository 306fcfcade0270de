// A random session over a remote window (remote.h): the actions drawn and sent one at a time,
// each box answered as the dice say, and the rules checked on what the runner saw.
#include "remote.h"

#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "actions.h"
#include "contract_boxes.h"
#include "replay.h"
#include "rules.h"
#include "widgets/headless/utf.h"
#include "window.h"

namespace sessions {
namespace {

namespace keys = widgets::keys;
using contract::Answer;

std::string Hex(const std::string& text) {
  static const char digits[] = "0123456789abcdef";
  std::string out = "x";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    out += digits[byte >> 4];
    out += digits[byte & 15];
  }
  return out;
}

bool Unhex(const std::string& word, std::string& text) {
  if (word.empty() || word[0] != 'x' || word.size() % 2 == 0) return false;
  text.clear();
  for (std::size_t i = 1; i + 1 < word.size(); i += 2) {
    const std::string pair = word.substr(i, 2);
    if (pair.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
    text += static_cast<char>(std::stoi(pair, nullptr, 16));
  }
  return true;
}

// The key as the runner names it (the DOM's names: the arrows' with "Arrow").
std::string KeyWord(widgets::KeyCode key) {
  return key == keys::kLeft || key == keys::kRight ? "Arrow" + KeyName(key) : KeyName(key);
}

// The runner's word for an answer: its name, one word.
std::string AnswerWord(Answer a) {
  return a == Answer::kCloseButton ? "close" : AnswerName(a);
}

std::string ActionLine(const Action& a) {
  switch (a.kind) {
    case Kind::kType:
      return "act type " + Hex(widgets::headless::CodePointToUtf8(a.c));
    case Kind::kPress:
      return "act press " + KeyWord(a.key) + (a.shift.shift ? " 1" : " 0") +
             (a.shift.ctrl ? " 1" : " 0");
    case Kind::kClick:
      return "act click " + std::to_string(a.target);
    case Kind::kPaste:
      return "act paste " + Hex(a.text);
    case Kind::kClear:
      return "act clear";
    case Kind::kDeactivate:
      return "act deactivate";
    case Kind::kActivate:
      return "act activate";
    case Kind::kClose:
      return "act close";
    case Kind::kStart:
      break;
  }
  return "";
}

// The window as the runner saw it.
struct Seen {
  bool active = false;
  int focus = kNoControl;
  State state;
};

// Reads "ACTIVE FOCUS TEXT*4 TICKS TEXT*8" from words; false if they are not that.
bool ReadSeen(std::istream& words, Seen& seen) {
  std::string word;
  if (!(words >> word) || (word != "0" && word != "1")) return false;
  seen.active = word == "1";
  if (!(words >> seen.focus)) return false;
  for (int f = 0; f < kFields; ++f) {
    if (!(words >> word) || !Unhex(word, seen.state.texts[f])) return false;
  }
  if (!(words >> word) || word.size() != kBits) return false;
  for (int b = 0; b < kBits; ++b) seen.state.ticks[b] = word[static_cast<std::size_t>(b)] == '1';
  for (int b = 0; b < kBits; ++b) {
    if (!(words >> word) || !Unhex(word, seen.state.captions[b])) return false;
  }
  return true;
}

// A text of the program's as a window shows it: each line break ("\r\n") as "\n".
std::string AsShown(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\r\n") != 0) out += text[i];
  }
  return out;
}

// The program's text for a box's text as the window shows it. Where the box quotes a field's
// text (the error report), the quoted part is the field's own text, line breaks and all; the
// rest has the program's line breaks.
std::string ProgramsText(const std::string& shown, const State& at) {
  std::string out, rest = shown;
  for (int f = 0; f < kFields; ++f) {
    const std::string quoted = "\"" + AsShown(at.texts[f]) + "\"";
    if (shown.starts_with(quoted)) {
      out = "\"" + at.texts[f] + "\"";
      rest = shown.substr(quoted.size());
      break;
    }
  }
  for (char c : rest) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// What the error said, read back from its report, which ends it with a full stop when it has
// none (rules.cpp: CheckReports): the report does not tell whether it had one.
std::string ErrorOf(const std::string& report) {
  std::string what = report.substr(0, report.find("\r\n\r\nPress OK"));
  if (what.ends_with('.')) what.pop_back();
  return what;
}

class RemoteSession {
 public:
  RemoteSession(std::uint64_t seed, std::istream& in, std::ostream& out, std::ostream& log)
      : dice_(seed), in_(in), out_(out), log_(log), replay_(log, /*verbose=*/true) {}

  SessionResult Run(int actions) {
    SessionResult result;
    current_.kind = Kind::kStart;
    std::string line, word;
    std::getline(in_, line);
    std::istringstream words(line);
    if (!(words >> word) || word != "state" || !ReadSeen(words, seen_)) {
      Fail("the runner's first message is not the window's state: " + Quoted(line));
    } else {
      remembered_ = seen_.focus;
      replay_.After(seen_.state, seen_.focus);
      Fail(CheckCaptions(seen_.state));
    }
    for (int i = 0; i < actions && failure_.empty() && !ended_; ++i) {
      index_ = i;
      Step(dice_.Next());
      result.actions_done = i + 1;
    }
    if (ended_) {
      result.ended_from_report = true;
    } else if (failure_.empty()) {
      index_ = result.actions_done++;
      Action close;
      close.kind = Kind::kClose;
      Step(close);
    }
    out_ << "end\n" << std::flush;
    log_ << skipped_ << " actions that no real input does here were left out\n";
    result.failure = failure_;
    return result;
  }

 private:
  void Fail(const std::string& what) {
    if (what.empty() || !failure_.empty()) return;
    failure_ = "action " + std::to_string(index_) + " (" + Describe(current_) + "): " + what;
    replay_.Failed(what);
  }

  // What the runner saw of one action.
  struct Outcome {
    bool skipped = false, ended = false;
    int status = 0;
    Seen after;
    std::vector<Box> boxes;
  };

  // Sends the action and answers each box it brings; false when the runner broke off.
  bool Perform(const Action& a, Outcome& o) {
    out_ << ActionLine(a) << '\n' << std::flush;
    std::string line, word;
    while (std::getline(in_, line)) {
      std::istringstream words(line);
      words >> word;
      if (word == "state") {
        if (ReadSeen(words, o.after)) return true;
      } else if (word == "skipped") {
        o.skipped = true;
        return true;
      } else if (word == "ended") {
        o.ended = true;
        if (words >> o.status) return true;
      } else if (word == "box") {
        int error = 0, ok_cancel = 0;
        std::string text;
        Seen at;
        if (words >> error >> ok_cancel >> word && Unhex(word, text) && ReadSeen(words, at)) {
          const Answer answer = dice_.AnswerFor(ok_cancel ? widgets::MessageBoxButtons::kOkCancel
                                                          : widgets::MessageBoxButtons::kOk);
          text = ProgramsText(text, at.state);
          replay_.BoxShown(text, answer);
          o.boxes.push_back(
              {text, error ? widgets::MessageBoxIcon::kError : widgets::MessageBoxIcon::kNone,
               answer, at.state});
          out_ << "answer " << AnswerWord(answer) << '\n' << std::flush;
          continue;
        }
      } else if (word == "broken") {
        std::string why;
        words >> word;
        Unhex(word, why);
        Fail("the runner could not go on: " + why);
        return false;
      }
      Fail("the runner said " + Quoted(line));
      return false;
    }
    Fail("the runner went away");
    return false;
  }

  // The confirmations the action brought, from what showed: each box but the filter's comes
  // from one (a message or the error report), the one the rules say the action confirms
  // first, then (after Enter answered a box) the focused field's again; the one the action
  // confirms stands even if it showed no box, and with stray, one by Enter's release that
  // showed none. Each begins as its box came up, and ends where the next begins, the last with
  // the action, before the toggle of a box clicked.
  static std::vector<Confirm> Confirms(const Step& s, bool stray) {
    std::vector<Confirm> out;
    int pending = FieldConfirmedBy(s);
    // Enter's release goes to the field that has the focus by then (a click has moved it);
    // where the program has ended, the one it had.
    const int now_focused = !s.ended   ? FieldOf(s.focused_after)
                            : s.active ? FieldOf(s.focused)
                                       : -1;
    bool enter_answered = false;
    for (std::size_t i = 0; i < s.boxes.size(); ++i) {
      const Box& box = s.boxes[i];
      const int field = pending >= 0 ? pending : enter_answered ? now_focused : -1;
      const bool report = box.icon == widgets::MessageBoxIcon::kError;
      if (report && !out.empty() && !out.back().threw && out.back().end_box == i) {
        // A CV field's confirmation reads its partner after its own message: the partner's
        // text may raise the error.
        out.back().threw = true;
        out.back().what = ErrorOf(box.text);
      } else if (box.text != kFilterMessage && field >= 0) {
        Confirm c{field, box.at.texts[field], box.at, {}, i, i + 1, false, {}};
        if (box.icon == widgets::MessageBoxIcon::kError) {
          // The report comes after the confirmation, which raised the error.
          c.end_box = i;
          c.threw = true;
          c.what = ErrorOf(box.text);
        }
        out.push_back(c);
        pending = -1;
      }
      enter_answered |= box.answer == Answer::kEnter;
    }
    // One that showed no box, beginning at `from`.
    const auto quiet = [&](int field, const State& from) {
      Confirm c{field, from.texts[field], from, {}, s.boxes.size(), s.boxes.size(), false, {}};
      out.push_back(c);
    };
    if (pending >= 0) {
      quiet(pending, s.before);
    } else if (stray && enter_answered && now_focused >= 0 && !s.ended &&
               (out.empty() || out.back().threw)) {
      // Enter's release confirmed the field that has the focus once more, showing no box,
      // after a box that changed nothing.
      quiet(now_focused, s.boxes.back().at);
    }
    for (std::size_t k = 0; k < out.size(); ++k) {
      Confirm& c = out[k];
      if (k + 1 < out.size()) {
        c.end = out[k + 1].start;
        continue;
      }
      c.end = s.after;
      if (const int bit = s.action.kind == Kind::kClick ? BitOf(s.action.target) : -1;
          bit >= 0 && !s.ended) {
        c.end.ticks[bit] = !c.end.ticks[bit];
        int sum = 0;
        for (int b = 0; b < kBits; ++b) sum += c.end.ticks[b] ? 1 << b : 0;
        c.end.texts[kValue] =
            c.field == kValue && !c.threw ? std::to_string(sum) : c.start.texts[kValue];
        // The clicked box's caption as it was before the toggle: its weight, or 0.
        std::string& caption = c.end.captions[bit];
        const std::string weight = std::to_string(c.end.ticks[bit] ? 1 << bit : 0);
        if (caption.size() >= 3)
          caption.replace(caption.size() - 3, 3, std::string(3 - weight.size(), ' ') + weight);
      }
    }
    return out;
  }

  void Step(const Action& a) {
    current_ = a;
    replay_.Action(index_, a);
    sessions::Step step;
    step.action = a;
    step.before = seen_.state;
    step.active = seen_.active;
    step.focused = seen_.focus;
    step.remembered = remembered_;

    Outcome o;
    if (!Perform(a, o)) return;
    if (o.skipped) {
      ++skipped_;
      log_ << "  left out: no real input does this here\n";
      return;
    }
    step.boxes = o.boxes;
    if (o.ended) {
      log_ << "  the program ended with status " << o.status << "\n";
      if (a.kind == Kind::kClose) {
        step.loop_ended = o.status == 0;
      } else {
        step.ended = true;
        step.exit_status = o.status;
        ended_ = true;
      }
      // Nothing more shows: the window as the last box left it.
      step.after = o.boxes.empty() ? step.before : o.boxes.back().at;
    } else {
      step.after = o.after.state;
      step.focused_after = o.after.focus;
      replay_.After(step.after, step.focused_after);
      seen_ = o.after;
      if (seen_.active && seen_.focus >= 0) remembered_ = seen_.focus;
    }
    if (a.kind == Kind::kClose && !o.ended) Fail("closing did not end the program");
    // Whether the release of Enter that answered a box confirmed the focused field again
    // shows only in what it did: the session holds if the rules hold either way.
    step.confirms = Confirms(step, /*stray=*/false);
    std::string broken = Verdict(step);
    if (!broken.empty()) {
      sessions::Step again = step;
      again.confirms = Confirms(step, /*stray=*/true);
      if (again.confirms.size() != step.confirms.size() && Verdict(again).empty()) {
        step = again;
        broken.clear();
      }
    }
    for (const Confirm& c : step.confirms) replay_.Confirmed(c.field, c.text, c.threw, c.what);
    Fail(broken);
  }

  // The first rule that the step breaks, or "".
  static std::string Verdict(const sessions::Step& step) {
    // Every box but the filter's comes from a confirmation.
    std::size_t explained = 0;
    for (const Box& box : step.boxes) explained += box.text == kFilterMessage;
    for (const Confirm& c : step.confirms) explained += c.end_box - c.first_box + (c.threw ? 1 : 0);
    if (explained < step.boxes.size()) {
      return "a box came up that no confirmation brought: " + Quoted(step.boxes.back().text);
    }
    for (const Confirm& c : step.confirms) {
      if (std::string broken = CheckConfirm(c, step.boxes); !broken.empty()) return broken;
    }
    return CheckStep(step);
  }

  ActionDice dice_;
  std::istream& in_;
  std::ostream& out_;
  std::ostream& log_;
  Replay replay_;

  Seen seen_;
  int remembered_ = kNoControl;
  int index_ = 0;
  int skipped_ = 0;
  bool ended_ = false;
  Action current_;
  std::string failure_;
};

}  // namespace
}  // namespace sessions

SessionResult RunRemoteSession(std::uint64_t seed, int actions, std::istream& in, std::ostream& out,
                               std::ostream& log) {
  sessions::RemoteSession session(seed, in, out, log);
  return session.Run(actions);
}
