// The floor for Quillet on Win32 with everything in it: the same window written directly on the
// Win32 API, the plain way, with no toolkit layer. Same client size and place, same frame and
// title-bar buttons, the same 12 controls and 8 bit boxes at the same places with the same
// texts, the default GUI font, the tooltips with the same hints, the same manifest and icon
// (it links the program's resources), and the same start state: the value 3, bits 0 and 1
// ticked, the focus in the long-address field with its text selected.
//
// Its handlers are written by hand and leave the same texts as the program's: Enter in the CV
// value field or in an address field confirms it (range check, the field rewritten, the other
// side of the conversion rewritten), a click on a bit box rewrites the value and the box's
// caption, each box kept as wide as its caption. It keeps the value it shows and touches only
// the boxes whose bit changes; that is the least any implementation can do, and what the
// program is measured against. Tab moves
// through the fields and boxes by IsDialogMessage; the tooltips get the mouse messages relayed
// from the loop (TTM_RELAYEVENT), so nothing is subclassed but the four fields.
//
// Built three times: quillet_direct_win32.exe (bench/startup), quillet_direct_phases.exe with
// QUILLET_DIRECT_PHASES (the phases of its start-up, bench/profile), and inside
// quillet_direct_handler_bench.exe with QUILLET_DIRECT_NO_MAIN, which calls RunDirectWindow.
#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include <cwchar>

#include "app/version.h"
#include "core/address.h"

#ifdef QUILLET_DIRECT_PHASES
#include "startup_phases.h"
#endif

int RunDirectWindow();

namespace {

constexpr const wchar_t* kFormClass = L"QuilletDirectForm";
constexpr const wchar_t* kPanelClass = L"QuilletDirectPanel";
constexpr const wchar_t* kLongAddressHint =
    L"For Long Addressing bit 5 [ value = 32]\r\n             of CV29 must be set !";

// Control ids: the fields by their names, the bit boxes from kBit0.
enum : int { kEdt1 = 101, kEdt2, kEdt3, kEdt4, kBit0 = 200 };

HINSTANCE g_instance;
HFONT g_font;
HWND g_main, g_tooltip;
HWND g_edt_1, g_edt_2, g_edt_3, g_edt_4;
HWND g_bits[8];
HWND g_focus;  // the control that had the focus when the window was last left
WNDPROC g_edit_proc;
int g_value;     // the value the boxes show
HDC g_measure;   // a memory DC with the font, for the boxes' widths
int g_check;     // the width of a box's box (SM_CXMENUCHECK)
SIZE g_size[8];  // each box's size

void Caption(int bit, bool set, wchar_t (&out)[64]) {
  std::swprintf(out, 64, L"   bit %d , value = 2 to the power of %d   =   %3d", bit, bit,
                set ? 1 << bit : 0);
}

// The box, a gap, and the caption in the font.
SIZE SizeOf(const wchar_t* caption) {
  SIZE extent{};
  GetTextExtentPoint32W(g_measure, caption, static_cast<int>(std::wcslen(caption)), &extent);
  return {g_check + 16 + extent.cx, (g_check > extent.cy ? g_check : extent.cy) + 4};
}

// A new caption for a box, which keeps fitting it.
void SetCaption(int bit, bool set) {
  wchar_t caption[64];
  Caption(bit, set, caption);
  SetWindowTextW(g_bits[bit], caption);
  const SIZE size = SizeOf(caption);
  if (size.cx == g_size[bit].cx && size.cy == g_size[bit].cy) return;
  g_size[bit] = size;
  SetWindowPos(g_bits[bit], nullptr, 0, 0, size.cx, size.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetNumber(HWND field, int n) {
  wchar_t text[16];
  std::swprintf(text, 16, L"%d", n);
  SetWindowTextW(field, text);
}

void Say(const wchar_t* text) {
  MessageBoxW(g_main, text, L"quillet", MB_OK);
}

// The field's number, checked against [min, max]: out of range or empty, the user is told and
// the bound is taken. The fields take only digits, so the text is a decimal number.
int ValidateRange(HWND field, int min, int max) {
  wchar_t text[64] = {};
  GetWindowTextW(field, text, 64);
  if (!text[0]) {
    Say(L"Value can't be empty");
    return min;
  }
  const long long n = std::wcstoll(text, nullptr, 10);
  wchar_t message[64];
  if (n < min) {
    std::swprintf(message, 64, L"Value must be at least %d or higher", min);
    Say(message);
    return min;
  }
  if (n > max) {
    std::swprintf(message, 64, L"Value must be at most %d or lower", max);
    Say(message);
    return max;
  }
  return static_cast<int>(n);
}

int NumberOf(HWND field) {
  wchar_t text[64] = {};
  GetWindowTextW(field, text, 64);
  return static_cast<int>(std::wcstol(text, nullptr, 10));
}

// The boxes and captions of the bits that differ from what they show.
void ShowBits(int value) {
  const int changed = value ^ g_value;
  for (int i = 0; i < 8; ++i) {
    if ((changed >> i & 1) == 0) continue;
    const bool set = (value >> i & 1) != 0;
    SendMessageW(g_bits[i], BM_SETCHECK, set ? BST_CHECKED : BST_UNCHECKED, 0);
    SetCaption(i, set);
  }
  g_value = value;
}

void Confirm(HWND field) {
  if (field == g_edt_4) {
    const int v = ValidateRange(g_edt_4, 0, 255);
    SetNumber(g_edt_4, v);
    ShowBits(v);
  } else if (field == g_edt_1) {
    const int a = ValidateRange(g_edt_1, 0, 10239);
    SetNumber(g_edt_1, a);
    SetNumber(g_edt_2, core::CV17Of(a));
    SetNumber(g_edt_3, core::CV18Of(a));
  } else {
    const int v =
        field == g_edt_2 ? ValidateRange(g_edt_2, 192, 231) : ValidateRange(g_edt_3, 0, 255);
    SetNumber(field, v);
    SetNumber(g_edt_1, core::LongAddressOf(NumberOf(g_edt_2), NumberOf(g_edt_3)));
  }
}

void BoxClicked(HWND box, int bit) {
  const bool set = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
  const int value = set ? g_value | 1 << bit : g_value & ~(1 << bit);
  SetNumber(g_edt_4, value);
  SetCaption(bit, set);
  g_value = value;
}

// The fields: digits, Backspace and Enter only; the release of Enter confirms and selects.
LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CHAR) {
    if (wparam == L'\r') return 0;  // no line break, no beep
    if (wparam != L'\b' && wparam != L'\t' && (wparam < L'0' || wparam > L'9')) {
      Say(L"Use only numerical characters, Backspace, Delete or Enter");
      return 0;
    }
  }
  if (message == WM_KEYUP && wparam == VK_RETURN) {
    Confirm(hwnd);
    SendMessageW(hwnd, EM_SETSEL, 0, -1);
    return 0;
  }
  return CallWindowProcW(g_edit_proc, hwnd, message, wparam, lparam);
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      RECT area;
      GetClientRect(hwnd, &area);
      DrawEdge(dc, &area, BDR_RAISEDINNER, BF_RECT);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
      SetBkMode(reinterpret_cast<HDC>(wparam), TRANSPARENT);
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_COMMAND:
      if (HIWORD(wparam) == BN_CLICKED && LOWORD(wparam) >= kBit0 && LOWORD(wparam) < kBit0 + 8) {
        BoxClicked(reinterpret_cast<HWND>(lparam), LOWORD(wparam) - kBit0);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ACTIVATE:
      // As a dialog does: the focus goes back where it was, the first time to the first field.
      if (LOWORD(wparam) == WA_INACTIVE) {
        if (HWND focus = GetFocus(); focus && IsChild(hwnd, focus)) g_focus = focus;
      } else if (g_focus) {
        SetFocus(g_focus);
      } else {
        SetFocus(g_edt_1);
        SendMessageW(g_edt_1, EM_SETSEL, 0, -1);
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

HWND Child(HWND parent, const wchar_t* window_class, const wchar_t* text, DWORD style,
           DWORD ex_style, int left, int top, int width, int height, int id = 0) {
  HWND hwnd = CreateWindowExW(
      ex_style, window_class, text, WS_CHILD | WS_VISIBLE | style, left, top, width, height, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), g_instance, nullptr);
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(g_font), FALSE);
  return hwnd;
}

void AddTool(HWND control, const wchar_t* hint) {
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = GetParent(control);
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = const_cast<wchar_t*>(hint);
  SendMessageW(g_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

HWND Field(HWND panel, int id, const wchar_t* text, int left, int top) {
  HWND edit = Child(panel, L"EDIT", text, WS_TABSTOP | ES_AUTOHSCROLL | ES_RIGHT, WS_EX_CLIENTEDGE,
                    left, top, 40, 23, id);
  SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
  g_edit_proc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc)));
  return edit;
}

void RegisterClasses() {
  WNDCLASSEXW form{};
  form.cbSize = sizeof(form);
  form.lpfnWndProc = FormProc;
  form.hInstance = g_instance;
  form.hIcon = static_cast<HICON>(LoadImageW(g_instance, L"MAINICON", IMAGE_ICON,
                                             GetSystemMetrics(SM_CXICON),
                                             GetSystemMetrics(SM_CYICON), LR_SHARED));
  form.hIconSm = static_cast<HICON>(LoadImageW(g_instance, L"MAINICON", IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  form.lpszClassName = kFormClass;
  RegisterClassExW(&form);

  WNDCLASSEXW panel = form;
  panel.lpfnWndProc = PanelProc;
  panel.hIcon = panel.hIconSm = nullptr;
  panel.lpszClassName = kPanelClass;
  RegisterClassExW(&panel);
}

// Common controls 6 (the tooltips; the manifest selects the version), the font, the icons and
// the window classes.
void Initialize() {
  g_instance = GetModuleHandleW(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  g_font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  RegisterClasses();
}

bool CreateDirectWindow() {
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN | WS_SYSMENU;
  RECT frame{535, 123, 535 + 296, 123 + 536};
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  wchar_t caption[32];
  std::swprintf(caption, 32, L"Quillet   V%2d.%2.2d.%3.3d", quillet::kMajorVersion,
                quillet::kMinorVersion, quillet::kBuildNumber);
  g_main = CreateWindowExW(0, kFormClass, caption, style, frame.left, frame.top,
                           frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                           g_instance, nullptr);
  if (!g_main) return false;
  g_tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                              WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, g_main, nullptr, g_instance, nullptr);
  SendMessageW(g_tooltip, TTM_SETMAXTIPWIDTH, 0, 600);

  // The lower panel first: Tab walks the windows in their order, and it comes first. Each label
  // just before its field, where Active Accessibility looks for a field's name.
  const DWORD panel_style = WS_CLIPSIBLINGS;
  HWND pnl_1 = Child(g_main, kPanelClass, L"", panel_style, WS_EX_CONTROLPARENT, 0, 360, 296, 178);
  const DWORD label = SS_LEFT | SS_NOPREFIX;
  Child(pnl_1, L"STATIC", L"Long Address [0-10239]", label, 0, 24, 48, 136, 16);
  g_edt_1 = Field(pnl_1, kEdt1, L"3", 224, 48);
  Child(pnl_1, L"STATIC", L"CV17 Value     [192-231]", label, 0, 24, 87, 136, 16);
  g_edt_2 = Field(pnl_1, kEdt2, L"192", 224, 86);
  Child(pnl_1, L"STATIC", L"CV18 Value        [0-255]", label, 0, 24, 129, 129, 16);
  g_edt_3 = Field(pnl_1, kEdt3, L"3", 224, 128);
  Child(pnl_1, L"STATIC", L"Long Address Calculator", label, 0, 72, 8, 136, 16);

  HWND pnl_0 = Child(g_main, kPanelClass, L"", panel_style, WS_EX_CONTROLPARENT, 0, 0, 296, 360);
  Child(pnl_0, L"STATIC", L"CV Value           [0-255]", label, 0, 24, 310, 128, 17);
  g_edt_4 = Field(pnl_0, kEdt4, L"3", 224, 304);
  Child(pnl_0, L"STATIC", L"CV / Bit Value Calculator", label, 0, 72, 8, 137, 17);

  g_measure = CreateCompatibleDC(nullptr);
  SelectObject(g_measure, g_font);
  g_check = GetSystemMetrics(SM_CXMENUCHECK);
  g_value = 3;
  for (int i = 0; i < 8; ++i) {
    const bool set = (g_value >> i & 1) != 0;
    wchar_t text[64];
    Caption(i, set, text);
    g_size[i] = SizeOf(text);
    g_bits[i] = Child(pnl_0, L"BUTTON", text, WS_TABSTOP | BS_AUTOCHECKBOX, 0, 24, 32 * i + 48,
                      g_size[i].cx, g_size[i].cy, kBit0 + i);
    if (set) SendMessageW(g_bits[i], BM_SETCHECK, BST_CHECKED, 0);
  }

  AddTool(g_edt_1, kLongAddressHint);
  AddTool(g_edt_2, kLongAddressHint);
  AddTool(g_edt_3, kLongAddressHint);
  AddTool(g_edt_4, L"CV Value");
  for (int i = 0; i < 8; ++i) {
    wchar_t hint[32];
    std::swprintf(hint, 32, L"  bit %d, value [0/%d]", i, 1 << i);
    AddTool(g_bits[i], hint);
  }
  return true;
}

}  // namespace

int RunDirectWindow() {
#ifdef QUILLET_DIRECT_PHASES
  bench::PhaseClock phases;
#endif
  Initialize();
#ifdef QUILLET_DIRECT_PHASES
  phases.Mark("initialize");
#endif
  if (!CreateDirectWindow()) return 1;
#ifdef QUILLET_DIRECT_PHASES
  phases.Mark("create_form");
  phases.MarkAtFirstMessage("show");
#endif
  ShowWindow(g_main, SW_SHOWNORMAL);
  UpdateWindow(g_main);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST) {
      SendMessageW(g_tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&message));
    }
    if (IsDialogMessageW(g_main, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

#ifndef QUILLET_DIRECT_NO_MAIN
int main() {
  return RunDirectWindow();
}
#endif
