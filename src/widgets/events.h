#pragma once

#include <functional>

namespace widgets {

class Control;

enum class CloseAction { kNone, kHide, kFree, kMinimize };

using NotifyEvent = std::function<void(Control* sender)>;
// Key may be replaced; the null character discards it.
using KeyPressEvent = std::function<void(Control* sender, char32_t& key)>;
using CloseEvent = std::function<void(Control* sender, CloseAction& action)>;

}  // namespace widgets
