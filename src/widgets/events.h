#pragma once

#include <functional>

namespace widgets {

class Control;

// What closing a form does: kHide closes it (the main form's close ends the application),
// kNone keeps it open.
enum class CloseAction { kNone, kHide };

using NotifyEvent = std::function<void(Control* sender)>;
// Key may be replaced; the null character discards it.
using KeyPressEvent = std::function<void(Control* sender, char32_t& key)>;
using CloseEvent = std::function<void(Control* sender, CloseAction& action)>;

}  // namespace widgets
