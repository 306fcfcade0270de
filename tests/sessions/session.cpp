// A random session: the program on the backend of the user it is given (the simulated one of the
// headless backend, or a real one's), driven by a seeded stream of actions (actions.h), each
// recorded as it happens and checked against the window's rules (rules.h), and printed as it
// runs when asked (replay.h).
#include "session.h"

#include <exception>
#include <functional>
#include <iostream>
#include <vector>

#include "actions.h"
#include "app/main.h"
#include "app/program.h"
#include "replay.h"
#include "rules.h"
#include "support/window_fields.h"
#include "widgets/application.h"
#include "widgets/check_box.h"
#include "widgets/edit.h"
#include "widgets/headless/utf.h"
#include "window.h"

namespace sessions {
namespace {

using contract::Answer;

// Drives one session: it owns the application, the dice and the replay, and borrows the user. The
// box answerer is installed before StartQuillet, so any box shown during startup is answered from
// the dice. The editing-done handlers are wrapped only once the window exists. The members are
// declared in the order their initializers need.
class Session {
 public:
  Session(SessionUser& user, std::uint64_t seed, bool verbose)
      : dice_(seed), replay_(std::cout, verbose), user_(user), app_(user.GetBackend()) {
    user_.AnswerWith([this](const contract::ShownBox& box) { return BoxShown(box); });
    StartQuillet(app_);
    app_.Run();
    for (int f = 0; f < kFields; ++f) WatchConfirms(f);
  }

  ~Session() {
    // Closes the window only when neither the event loop nor the program has already ended.
    // frm_Main is then reset, so later code cannot reach this session's form through it.
    if (!app_.Terminated() && !user_.Exited()) user_.Close();
    frm_Main = nullptr;
  }

  SessionResult Run(int actions) {
    SessionResult result;
    current_.kind = Kind::kStart;
    // The initial caption check runs with kStart as the current action, so a failure here names
    // "start".
    Fail(CheckCaptions(Snap()));
    // The loop stops at the first broken rule, or as soon as a report has ended the program.
    for (int i = 0; i < actions && failure_.empty() && !user_.Exited(); ++i) {
      index_ = i;
      Step(dice_.Next());
      result.actions_done = i + 1;
    }
    if (user_.Exited()) {
      result.ended_from_report = true;
      // Nothing runs after the end, whatever the user does.
      const State end = Snap();
      // After the program ends, three more drawn actions are performed without a Step. Each must
      // show no box and change nothing.
      for (int i = 0; i < 3 && failure_.empty(); ++i) {
        index_ = result.actions_done++;
        current_ = dice_.Next();
        boxes_.clear();
        Perform(current_);
        if (!boxes_.empty() || Snap() != end) Fail("something ran after the program ended");
      }
    } else if (failure_.empty()) {
      // A session that ran to its length closes the window as a final, checked action, which is
      // counted in actions_done.
      index_ = result.actions_done++;
      Action close;
      close.kind = Kind::kClose;
      Step(close);
    }
    result.failure = failure_;
    return result;
  }

 private:
  widgets::Edit* Field(int f) const {
    // Field numbers follow the fields' tab order.
    return support::FieldsInTabOrder(*frm_Main)[static_cast<std::size_t>(f)];
  }
  widgets::CheckBox* Bit(int b) const {
    return frm_Main->chk_Bit[static_cast<std::size_t>(b)].get();
  }
  widgets::Control* Target(int control) const {
    return FieldOf(control) >= 0 ? static_cast<widgets::Control*>(Field(control))
                                 : Bit(BitOf(control));
  }
  // The number of a control (window.h).
  int ControlOf(const widgets::Control* c) const {
    // A null control gives kNoControl, and a control that is neither a field nor a bit gives
    // kOtherControl.
    if (!c) return kNoControl;
    for (int t = 0; t < kControls; ++t) {
      if (c == Target(t)) return t;
    }
    return kOtherControl;
  }

  State Snap() const {
    State s;
    for (int f = 0; f < kFields; ++f) s.texts[f] = Field(f)->Text();
    for (int b = 0; b < kBits; ++b) {
      // A missing check box is skipped, so its tick and caption keep State's defaults.
      if (widgets::CheckBox* box = Bit(b)) {
        s.ticks[b] = box->Checked();
        s.captions[b] = box->Caption();
      }
    }
    return s;
  }

  // Keeps the first rule that did not hold, with the action that broke it; "" is no failure.
  void Fail(const std::string& what) {
    // Only the first failure is kept, so the result names the earliest action that broke a rule.
    if (what.empty() || !failure_.empty()) return;
    failure_ = "action " + std::to_string(index_) + " (" + Describe(current_) + "): " + what;
    replay_.Failed(what);
  }

  Answer BoxShown(const contract::ShownBox& box) {
    // The answer comes from the dice, so the seed decides the boxes' answers as well as the
    // actions. The window is snapped as each box comes up.
    const Answer answer = dice_.AnswerFor(box.buttons);
    if (user_.Exited()) Fail("a box came up after the program ended: " + Quoted(box.text));
    boxes_.push_back({box.text, box.icon, answer, Snap()});
    replay_.BoxShown(box.text, answer);
    return answer;
  }

  // Wraps the field's editing-done handler to look at the window before and after it.
  void WatchConfirms(int f) {
    widgets::Edit* edit = Field(f);
    // Captures the previous handler by value and installs the wrapper in its place, so the
    // program's own conversion still runs inside it.
    edit->on_editing_done = [this, f, handler = edit->on_editing_done](widgets::Control* sender) {
      if (user_.Exited()) Fail("a field was confirmed after the program ended");
      // first_box is the number of boxes shown so far; Finished fills in end_box and end.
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
    replay_.Confirmed(c.field, c.text, c.threw, c.what);
    // Checked at once, while boxes_ holds exactly the boxes shown up to the end of this
    // confirmation.
    Fail(CheckConfirm(c, boxes_));
    confirms_.push_back(c);
  }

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

  void Step(const Action& a) {
    current_ = a;
    replay_.Action(index_, a);
    sessions::Step step;
    step.action = a;
    // The window, activity, focus and remembered control are all read before the action. The lists
    // are then cleared, so the step holds only its own boxes and confirmations.
    step.before = Snap();
    step.active = user_.WindowActive();
    step.focused = ControlOf(user_.Focused());
    step.remembered = ControlOf(frm_Main->ActiveControl());
    boxes_.clear();
    confirms_.clear();

    Perform(a);
    step.ended = user_.Exited();
    step.exit_status = step.ended ? user_.ExitStatus() : 0;
    step.loop_ended = app_.Terminated();
    // After a close there may be no window to snap, so after and focused_after keep their
    // defaults.
    if (a.kind != Kind::kClose) {
      step.after = Snap();
      step.focused_after = ControlOf(user_.Focused());
      replay_.After(step.after, step.focused_after);
    }
    step.boxes = boxes_;
    step.confirms = confirms_;
    Fail(CheckStep(step));
  }

  ActionDice dice_;
  Replay replay_;
  SessionUser& user_;
  widgets::Application app_;

  int index_ = 0;
  Action current_;
  std::vector<Box> boxes_;
  std::vector<Confirm> confirms_;
  std::string failure_;
};

}  // namespace
}  // namespace sessions

SessionResult RunSession(SessionUser& user, std::uint64_t seed, int actions, bool verbose) {
  sessions::Session session(user, seed, verbose);
  return session.Run(actions);
}
