// How a test's user answers the message boxes, and what each box showed: the contract's words
// for it, and the answering that every backend's user shares (the answer each box gets, the
// record of it, the native way each answer is given).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "widgets/backend.h"

namespace contract {

// How the user dismisses a box. The web contract's page takes these numbers as they are
// (tests/web/run_contract.py reads them from here).
enum class Answer {
  kClickOk,
  kClickCancel,
  kEnter,  // the box closes on the key press; the release reaches the focused control
  kEscape,
  kCloseButton,
};

struct ShownBox {
  std::string caption;
  std::string text;
  widgets::MessageBoxIcon icon = widgets::MessageBoxIcon::kNone;
  widgets::MessageBoxButtons buttons = widgets::MessageBoxButtons::kOk;
  Answer answer = Answer::kClickOk;
  bool operator==(const ShownBox&) const = default;
};

// A user's hands on a box, as one window system gives them.
class BoxHands {
 public:
  virtual ~BoxHands() = default;
  virtual void ClickOk() = 0;
  virtual void ClickCancel() = 0;
  virtual void PressEnter() = 0;
  virtual void PressEscape() = 0;
  virtual void ClickCloseBox() = 0;
};

// The answers a test asks for, used in order (a box with none left is answered by clicking
// OK), or, where decide is set, the answer it gives each box as it shows; and every box as it
// showed, with the answer it got.
class BoxAnswers {
 public:
  void Queue(Answer answer) { queued_.push_back(answer); }
  std::function<Answer(const ShownBox&)> decide;

  // Records box with its answer and gives that answer with hands. Cancel, asked of a box that
  // has no Cancel, is a fault of the test's script, which ends it there and then.
  const ShownBox& Give(ShownBox box, BoxHands& hands) {
    box.answer = Next(box);
    shown_.push_back(box);
    switch (box.answer) {
      case Answer::kClickOk:
        hands.ClickOk();
        break;
      case Answer::kClickCancel:
        if (box.buttons == widgets::MessageBoxButtons::kOk) {
          std::fprintf(stderr, "test script: Cancel answered to a box without Cancel: %s\n",
                       box.text.c_str());
          std::abort();
        }
        hands.ClickCancel();
        break;
      case Answer::kEnter:
        hands.PressEnter();
        break;
      case Answer::kEscape:
        hands.PressEscape();
        break;
      case Answer::kCloseButton:
        hands.ClickCloseBox();
        break;
    }
    return shown_.back();
  }

  const std::vector<ShownBox>& Shown() const { return shown_; }
  // The boxes shown so far, forgetting them.
  std::vector<ShownBox> TakeShown() { return std::exchange(shown_, {}); }

 private:
  contract::Answer Next(const ShownBox& box) {
    if (decide) return decide(box);
    if (queued_.empty()) return Answer::kClickOk;
    const contract::Answer next = queued_.front();
    queued_.pop_front();
    return next;
  }

  std::deque<contract::Answer> queued_;
  std::vector<ShownBox> shown_;
};

}  // namespace contract
