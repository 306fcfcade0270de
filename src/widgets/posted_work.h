// Work queued for a control, to run after the current native event and before any further
// input (see Application::Post); work for a control that goes first is dropped.
//
// A focus change is one native event, however a backend reports it: the focus left one
// control for another, and only once the other has it is the change over. So the work waits
// while the focus is on its way to a control of ours (reported out, not yet in), whether the
// backend reports both halves at once or as separate facts with a turn of its loop between.
#pragma once

#include <deque>
#include <functional>
#include <utility>

namespace widgets {

class Control;

class PostedWork {
 public:
  void Add(Control* target, std::function<void()> work) {
    queue_.emplace_back(target, std::move(work));
  }
  bool Empty() const { return queue_.empty(); }
  // Whether work is queued and may run now.
  bool Due() const { return !queue_.empty() && !arriving_; }
  // The focus left a control for `to`, null when it went outside our windows.
  void FocusLeaving(Control* to) { arriving_ = to; }
  // The focus arrived at a control: whatever change was under way is over. True when work
  // waited for it.
  bool FocusArrived() { return std::exchange(arriving_, nullptr) && !queue_.empty(); }
  // The oldest work, off the queue.
  std::function<void()> TakeOldest() {
    std::function<void()> work = std::move(queue_.front().second);
    queue_.pop_front();
    return work;
  }
  void Clear() {
    queue_.clear();
    arriving_ = nullptr;
  }
  void Forget(Control* target) {
    std::erase_if(queue_, [target](const auto& item) { return item.first == target; });
    if (arriving_ == target) arriving_ = nullptr;
  }

 private:
  std::deque<std::pair<Control*, std::function<void()>>> queue_;
  Control* arriving_ = nullptr;
};

}  // namespace widgets
