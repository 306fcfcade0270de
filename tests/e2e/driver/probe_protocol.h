// The messages between the driver and its hook in the program's process.
#pragma once

namespace e2e {

// Posted to a window: wParam is the thread to answer.
inline constexpr wchar_t kIconQueryMessage[] = L"QuilletE2E.IconQuery";
// Posted back to that thread: wParam is whether the window has a big icon, lParam a small one
// (set with WM_SETICON or from its class).
inline constexpr wchar_t kIconReplyMessage[] = L"QuilletE2E.IconReply";

}  // namespace e2e
