// The messages between the driver and its hook in the program's process.
#pragma once

namespace e2e {

// Posted to a window: wParam is the thread to answer.
inline constexpr wchar_t kIconQueryMessage[] = L"QuilletE2E.IconQuery";
// Posted back to that thread: wParam is whether the window has a big icon, lParam a small one
// (set with WM_SETICON or from its class).
inline constexpr wchar_t kIconReplyMessage[] = L"QuilletE2E.IconReply";

// Posted to a window: wParam is the thread to answer. Posted back: wParam is the process's
// private memory (PROCESS_MEMORY_COUNTERS::PagefileUsage) in KiB, read from inside it, since
// wine gives other processes no figures.
inline constexpr wchar_t kMemoryQueryMessage[] = L"QuilletE2E.MemoryQuery";
inline constexpr wchar_t kMemoryReplyMessage[] = L"QuilletE2E.MemoryReply";

// Posted to a window: wParam is the thread to answer. Answered once the window's thread has
// nothing else to do: the hook sets a timer there, and a thread's loop takes a timer's message
// only when neither sent nor posted messages, input or painting are waiting (the order of
// GetMessage, which wine keeps). So the answer comes after the program's posted work and the
// input sent to it before the question, and after anything they did, a message box included.
inline constexpr wchar_t kIdleQueryMessage[] = L"QuilletE2E.IdleQuery";
inline constexpr wchar_t kIdleReplyMessage[] = L"QuilletE2E.IdleReply";

// Posted to a window: wParam is the thread to answer. Every visible static text, button caption
// and field text below that window is measured in the control's own font (WM_GETFONT) against
// the part of its client area that shows (clipped by every window it stands in; a check box's
// caption beside the box). Posted back: wParam is how many texts were measured, lParam the
// first control whose text does not fit (0 when all do).
inline constexpr wchar_t kFitQueryMessage[] = L"QuilletE2E.FitQuery";
inline constexpr wchar_t kFitReplyMessage[] = L"QuilletE2E.FitReply";

// Posted to a window: wParam is the thread to answer. The system colours of the user's registry
// (HKCU\Control Panel\Colors, every one it holds) become the system's colours now
// (SetSysColors), as the system's settings apply a scheme the user picks while programs run:
// every top-level window is told (WM_SYSCOLORCHANGE) and repainted. Wine keeps each process's
// system colours apart, so it is done in the program's process. Posted back once done: wParam
// is how many colours were set.
inline constexpr wchar_t kColoursQueryMessage[] = L"QuilletE2E.ColoursQuery";
inline constexpr wchar_t kColoursReplyMessage[] = L"QuilletE2E.ColoursReply";

}  // namespace e2e
