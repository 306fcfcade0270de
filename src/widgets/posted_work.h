// Work queued for a control, to run after the current native event and before any further
// input (see Application::Post); work for a control that goes first is dropped.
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
  // The oldest work, off the queue.
  std::function<void()> TakeOldest() {
    std::function<void()> work = std::move(queue_.front().second);
    queue_.pop_front();
    return work;
  }
  void Clear() { queue_.clear(); }
  void Forget(Control* target) {
    std::erase_if(queue_, [target](const auto& item) { return item.first == target; });
  }

 private:
  std::deque<std::pair<Control*, std::function<void()>>> queue_;
};

}  // namespace widgets
