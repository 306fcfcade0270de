// quillet_handler_bench: the real program on the Win32 backend, in this process, with its
// window shown and its loop running (built again with QUILLET_BENCH_DIRECT as
// quillet_direct_handler_bench, around the same window written directly on Win32,
// direct_window.cpp, its floor); from inside the loop it times the handlers as the native
// controls deliver them, with QueryPerformanceCounter:
//   value_confirm  Enter in the CV value field (key down, character, key up sent to the field)
//                  until every text is rewritten, the nested box clicks included, and the work
//                  it posted has run;
//   box_click      BM_CLICK on a bit box (the button's own mouse down and up), likewise;
//   address_confirm, cv17_confirm, cv18_confirm  Enter in each address field, likewise.
// Each operation alternates between two inputs so that every run changes what it shows, and
// each result is checked against the window afterwards. The time to paint what changed
// (RedrawWindow with RDW_UPDATENOW) is measured separately, after the handler's time.
//
//   quillet_handler_bench.exe [--reps N] [--primitives] [--marks] [--raw] [--only NAME]
//
// One line per operation on stdout, tab-separated:
//   op  NAME  REPS  MEDIAN_US  MIN_US  MAX_US  PAINT_MEDIAN_US  TOTAL_MEDIAN_US
// (TOTAL: the handler and its repaint, run by run.)
// --primitives adds, as lines of the same form starting with "prim", the Win32 calls that one
// caption update of a bit box makes in the backend (src/widgets/win32/: SetText, then
// PreferredSize, then SetBounds), one by one on the shown window, and the other calls a
// confirm makes: a field's text and a box's check state.
// Exit status 0 only if every result read back as expected.
#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "operations.h"

#ifdef QUILLET_BENCH_DIRECT
// The same window written directly on Win32 (direct_window.cpp): creates it, shows it and runs
// its loop until it closes.
int RunDirectWindow();
#else
#include "app/program.h"
#include "widgets/application.h"
#endif

namespace {

int g_reps = 200;
bool g_primitives = false;
// With --raw, every run is printed too, as "sample NAME HANDLER_US PAINT_US" before its
// operation's line (bench/handlers pools the runs of several processes).
bool g_raw = false;
// With --marks, each timed operation is bracketed by a look-up of the atoms
// "quillet-bench-start" and "quillet-bench-end": wine server requests that a +server trace
// shows, so that the requests an operation makes can be counted (bench/profile). --only NAME
// times that operation alone.
bool g_marks = false;
std::string g_only;
bool g_ok = true;
LARGE_INTEGER g_frequency;

double Microseconds(LONGLONG ticks) {
  return static_cast<double>(ticks) * 1e6 / static_cast<double>(g_frequency.QuadPart);
}

LONGLONG Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

// Runs what is posted to this thread (the layer's posted work among it), but no input, timers
// or paints: those are not part of the handler.
void DrainPosted() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

BOOL CALLBACK Collect(HWND w, LPARAM found) {
  reinterpret_cast<std::vector<HWND>*>(found)->push_back(w);
  return TRUE;
}

std::wstring ClassOf(HWND w) {
  wchar_t name[64] = {};
  GetClassNameW(w, name, 64);
  return name;
}

std::wstring TextOf(HWND w) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(w)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(w, text.data(), static_cast<int>(text.size()))));
  return text;
}

struct Window {
  HWND main = nullptr;
  HWND edt_1 = nullptr, edt_2 = nullptr, edt_3 = nullptr, edt_4 = nullptr;
  std::vector<HWND> bits;
};

// The fields and boxes as a user sees them, top to bottom: the CV value field, then the three
// address fields; the boxes bit 0 first.
Window FindWindowParts(HWND main) {
  Window w;
  w.main = main;
  std::vector<HWND> all;
  EnumChildWindows(main, Collect, reinterpret_cast<LPARAM>(&all));
  std::vector<HWND> edits;
  for (HWND c : all) {
    if (ClassOf(c) == L"Edit") edits.push_back(c);
    if (ClassOf(c) == L"Button" && (GetWindowLongW(c, GWL_STYLE) & BS_TYPEMASK) == BS_AUTOCHECKBOX)
      w.bits.push_back(c);
  }
  auto by_top = [](HWND a, HWND b) {
    RECT ra, rb;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    return ra.top < rb.top;
  };
  std::sort(edits.begin(), edits.end(), by_top);
  std::sort(w.bits.begin(), w.bits.end(), by_top);
  if (edits.size() == 4) {
    w.edt_4 = edits[0];
    w.edt_1 = edits[1];
    w.edt_2 = edits[2];
    w.edt_3 = edits[3];
  }
  return w;
}

struct Sample {
  std::vector<double> handler_us;
  std::vector<double> paint_us;
};

void Report(const char* name, Sample& s, const char* kind = "op") {
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  const auto [lo, hi] = std::minmax_element(s.handler_us.begin(), s.handler_us.end());
  if (g_raw) {
    for (std::size_t i = 0; i < s.handler_us.size(); ++i) {
      std::printf("sample\t%s\t%.2f\t%.2f\n", name, s.handler_us[i], s.paint_us[i]);
    }
  }
  std::vector<double> total(s.handler_us.size());
  for (std::size_t i = 0; i < total.size(); ++i) total[i] = s.handler_us[i] + s.paint_us[i];
  std::printf("%s\t%s\t%zu\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\n", kind, name, s.handler_us.size(),
              median(s.handler_us), *lo, *hi, median(s.paint_us), median(total));
  std::fflush(stdout);
}

void Expect(bool condition, const char* what) {
  if (condition || !g_ok) return;
  std::fprintf(stderr, "unexpected result: %s\n", what);
  g_ok = false;
}

// Times from the first native message of the operation to the end of the work it posted, then
// the repaint of what it changed.
template <class Setup, class Operation, class Check>
Sample Time(const Window& w, Setup setup, Operation operation, Check check) {
  Sample s;
  for (int i = 0; i < g_reps; ++i) {
    setup(i);
    DrainPosted();
    RedrawWindow(w.main, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (g_marks) GlobalFindAtomW(L"quillet-bench-start");
    const LONGLONG start = Now();
    operation(i);
    DrainPosted();
    const LONGLONG handled = Now();
    if (g_marks) GlobalFindAtomW(L"quillet-bench-end");
    RedrawWindow(w.main, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    const LONGLONG painted = Now();
    s.handler_us.push_back(Microseconds(handled - start));
    s.paint_us.push_back(Microseconds(painted - handled));
    check(i);
  }
  return s;
}

void PressEnter(HWND field) {
  // Scan code 0x1C; the release has the previous-state and transition bits.
  SendMessageW(field, WM_KEYDOWN, VK_RETURN, 0x001C0001);
  SendMessageW(field, WM_CHAR, L'\r', 0x001C0001);
  SendMessageW(field, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC01C0001u));
}

bool Wanted(const char* name) {
  return g_only.empty() || g_only == name;
}

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += static_cast<char>(c);  // the fields hold digits
  return out;
}

std::wstring Wide(const char* text) {
  return std::wstring(text, text + std::strlen(text));
}

bench::Shown Read(const Window& w) {
  bench::Shown shown{Narrow(TextOf(w.edt_1)), Narrow(TextOf(w.edt_2)), Narrow(TextOf(w.edt_3)),
                     Narrow(TextOf(w.edt_4))};
  for (std::size_t i = 0; i < w.bits.size(); ++i) {
    if (SendMessageW(w.bits[i], BM_GETCHECK, 0, 0) == BST_CHECKED) shown.bits |= 1u << i;
  }
  return shown;
}

// Confirms the operation's entries in its field, alternately; each outcome is read back.
void TimeConfirm(const Window& w, const bench::Confirm& operation) {
  const char* name = operation.name;
  if (!Wanted(name)) return;
  HWND field = bench::FieldOf(w, operation.field);
  const std::wstring entries[2] = {Wide(operation.entries[0]), Wide(operation.entries[1])};
  SetFocus(field);
  DrainPosted();
  Sample s = Time(
      w, [&](int i) { SetWindowTextW(field, entries[i % 2].c_str()); },
      [&](int) { PressEnter(field); },
      [&](int i) {
        const bench::Shown shown = Read(w);
        if (bench::ShowsConfirmed(operation, operation.entries[i % 2], shown)) return;
        // What the window shows instead: the four fields and the boxes, bit 0 first.
        std::string bits;
        for (int b = 0; b < 8; ++b) bits += (shown.bits >> b & 1) ? '1' : '0';
        std::fprintf(stderr, "%s, run %d: the window shows %s %s %s %s %s\n", name, i,
                     shown.value.c_str(), shown.address.c_str(), shown.cv17.c_str(),
                     shown.cv18.c_str(), bits.c_str());
        Expect(false, name);
      });
  Report(name, s);
}

// The Win32 calls behind one caption update of a bit box and the other peer calls of a
// confirm, each timed alone (then the window repainted, untimed).
void TimePrimitives(const Window& w) {
  HWND box = w.bits[7];
  const std::wstring captions[2] = {L"   bit 7 , value = 2 to the power of 7   =   128",
                                    L"   bit 7 , value = 2 to the power of 7   =     0"};
  const auto font = reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0));
  RECT bounds;
  GetWindowRect(box, &bounds);
  MapWindowPoints(HWND_DESKTOP, GetParent(box), reinterpret_cast<POINT*>(&bounds), 2);
  auto none = [](int) {};
  auto prim = [&](const char* name, auto operation) {
    Sample s = Time(w, none, operation, none);
    Report(name, s, "prim");
  };
  prim("box SetWindowTextW", [&](int i) { SetWindowTextW(box, captions[i % 2].c_str()); });
  prim("box GetDC..ReleaseDC with GetTextExtentPoint32W", [&](int i) {
    HDC dc = GetDC(box);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{};
    const std::wstring& text = captions[i % 2];
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(box, dc);
  });
  prim("box GetWindowTextW", [&](int) {
    wchar_t text[64];
    GetWindowTextW(box, text, 64);
  });
  prim("box BCM_GETIDEALSIZE", [&](int) {
    SIZE ideal{};
    SendMessageW(box, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal));
  });
  prim("box MoveWindow, same bounds", [&](int) {
    MoveWindow(box, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
               TRUE);
  });
  prim("box MoveWindow, width changed", [&](int i) {
    MoveWindow(box, bounds.left, bounds.top, bounds.right - bounds.left + (i % 2),
               bounds.bottom - bounds.top, TRUE);
  });
  prim("box BM_SETCHECK",
       [&](int i) { SendMessageW(box, BM_SETCHECK, i % 2 ? BST_CHECKED : BST_UNCHECKED, 0); });
  prim("field SetWindowTextW", [&](int i) { SetWindowTextW(w.edt_4, i % 2 ? L"85" : L"170"); });
}

void RunBenchmarks(HWND main) {
  const Window w = FindWindowParts(main);
  if (!w.edt_4 || w.bits.size() != 8) {
    std::fprintf(stderr, "the window does not have 4 fields and 8 boxes\n");
    g_ok = false;
    return;
  }
  // The layer's rules about focus and editing need the window active, as a user's would be.
  for (int i = 0; i < 500 && GetForegroundWindow() != main; ++i) {
    SetForegroundWindow(main);
    DrainPosted();
    Sleep(1);
  }
  Expect(GetForegroundWindow() == main, "the window did not come to the foreground");

  TimeConfirm(w, bench::kValueConfirm);

  if (Wanted(bench::kBoxClick)) {
    // The box toggles on every click; the field follows.
    HWND box = w.bits[bench::kClickedBit];
    SetFocus(box);
    DrainPosted();
    const bool was_set = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    Sample clicks = Time(
        w, [](int) {}, [&](int) { SendMessageW(box, BM_CLICK, 0, 0); },
        [&](int i) {
          const bool set = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
          Expect(set == (was_set == (i % 2 == 1)) && bench::ShowsClicked(set, Read(w)),
                 bench::kBoxClick);
        });
    Report(bench::kBoxClick, clicks);
  }

  TimeConfirm(w, bench::kAddressConfirm);
  TimeConfirm(w, bench::kCV17Confirm);
  TimeConfirm(w, bench::kCV18Confirm);
  if (g_primitives) TimePrimitives(w);
}

HWND g_main = nullptr;

void CALLBACK OnStarted(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  RunBenchmarks(g_main);
  PostMessageW(g_main, WM_CLOSE, 0, 0);
}

BOOL CALLBACK FindOwnMainWindow(HWND w, LPARAM) {
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  if (pid != GetCurrentProcessId() || !IsWindowVisible(w) || GetWindow(w, GW_OWNER)) return TRUE;
  g_main = w;
  return FALSE;
}

void CALLBACK FindMainThenStart(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  EnumWindows(FindOwnMainWindow, 0);
  if (!g_main) {
    std::fprintf(stderr, "no main window\n");
    g_ok = false;
    PostQuitMessage(1);
    return;
  }
  SetTimer(nullptr, 0, 0, OnStarted);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--primitives") g_primitives = true;
    if (std::string(argv[i]) == "--marks") g_marks = true;
    if (std::string(argv[i]) == "--raw") g_raw = true;
    if (std::string(argv[i]) == "--only" && i + 1 < argc) g_only = argv[++i];
    if (std::string(argv[i]) == "--reps" && i + 1 < argc)
      g_reps = std::max(1, std::atoi(argv[++i]));
  }
  QueryPerformanceFrequency(&g_frequency);
#ifdef QUILLET_BENCH_DIRECT
  // The first timer message comes once the loop runs, after the window has been shown.
  SetTimer(nullptr, 0, 0, FindMainThenStart);
  RunDirectWindow();
#else
  auto backend = widgets::CreateNativeBackend();
  widgets::Application application(*backend);
  StartQuillet(application);
  SetTimer(nullptr, 0, 0, FindMainThenStart);
  application.Run();
#endif
  return g_ok ? 0 : 1;
}
