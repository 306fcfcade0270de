// The window and its messages in the system colours of Windows' high-contrast schemes, set
// in this session's prefix before each start (tests/support/colour-schemes, copied next to the
// driver), with classic controls as Windows draws them then, and in wine's visual style: read
// from the screen, every text stands out from what it stands on, the ticks show, and the
// panels' bevel and the fields' edges are drawn in the scheme's colours.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "check.h"
#include "quillet_window.h"
#include "win_input.h"

namespace e2e {
namespace {

constexpr wchar_t kColoursKey[] = L"Control Panel\\Colors";
// Whether programs draw their controls in the visual style (wine's own, "Light", in a new
// prefix) or in the classic way, as Windows draws every control under a high-contrast scheme.
constexpr wchar_t kThemeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager";

// A colour scheme: its system colours by their names in the registry.
struct Scheme {
  std::string name;
  std::wstring file;
  std::map<std::wstring, COLORREF> colours;

  COLORREF operator[](const wchar_t* key) const {
    auto it = colours.find(key);
    REQUIRE_TRUE(it != colours.end());
    return it->second;
  }
};

// The "Name"="R G B" lines of the colours' section of a .reg file next to the driver.
Scheme LoadScheme(const std::string& name, const std::wstring& file_name) {
  wchar_t self[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
  std::wstring path = self;
  path = path.substr(0, path.find_last_of(L"\\/") + 1) + file_name;
  Scheme scheme{name, path, {}};
  FILE* f = _wfopen(path.c_str(), L"r");
  if (!f) Abort(__FILE__, __LINE__, "no colour scheme at " + Narrow(path));
  char line[256];
  bool in_colours = false;
  while (std::fgets(line, sizeof line, f)) {
    if (line[0] == '[') in_colours = std::strstr(line, "\\Control Panel\\Colors]") != nullptr;
    char key[64] = {};
    int r = 0, g = 0, b = 0;
    if (in_colours && std::sscanf(line, "\"%63[^\"]\"=\"%d %d %d\"", key, &r, &g, &b) == 4) {
      scheme.colours[widgets::win32::Widen(key)] = RGB(r, g, b);
    }
  }
  std::fclose(f);
  REQUIRE_TRUE(scheme.colours.size() >= 8);
  return scheme;
}

// Sets string values of a key of HKEY_CURRENT_USER, where a program that starts reads its
// system colours and its visual style from, and puts back what was there when it goes.
class ValuesInRegistry {
 public:
  ValuesInRegistry(const wchar_t* key,
                   const std::vector<std::pair<std::wstring, std::wstring>>& values) {
    REQUIRE_TRUE(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0,
                                 KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_,
                                 nullptr) == ERROR_SUCCESS);
    for (const auto& [name, value] : values) {
      wchar_t old[64] = {};
      DWORD size = sizeof old - sizeof(wchar_t);
      const bool had = RegQueryValueExW(key_, name.c_str(), nullptr, nullptr,
                                        reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS;
      saved_.push_back({name, had, old});
      Write(name, value);
    }
  }
  ~ValuesInRegistry() {
    for (const Saved& s : saved_) {
      if (s.had) {
        Write(s.name, s.value);
      } else {
        RegDeleteValueW(key_, s.name.c_str());
      }
    }
    RegCloseKey(key_);
  }
  ValuesInRegistry(const ValuesInRegistry&) = delete;
  ValuesInRegistry& operator=(const ValuesInRegistry&) = delete;

 private:
  struct Saved {
    std::wstring name;
    bool had;
    std::wstring value;
  };
  void Write(const std::wstring& name, const std::wstring& value) {
    const LONG status =
        RegSetValueExW(key_, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS) ADD_FAILURE() << "could not set the value " + Narrow(name);
  }

  HKEY key_ = nullptr;
  std::vector<Saved> saved_;
};

// A scheme's colours as the registry holds them: "R G B".
std::vector<std::pair<std::wstring, std::wstring>> ColourValues(const Scheme& scheme) {
  std::vector<std::pair<std::wstring, std::wstring>> values;
  for (const auto& [name, c] : scheme.colours) {
    values.emplace_back(name, std::to_wstring(GetRValue(c)) + L" " + std::to_wstring(GetGValue(c)) +
                                  L" " + std::to_wstring(GetBValue(c)));
  }
  return values;
}

std::string ShowColour(COLORREF c) {
  return "(" + Show(GetRValue(c)) + ", " + Show(GetGValue(c)) + ", " + Show(GetBValue(c)) + ")";
}

// A part of the screen as it shows, in screen coordinates.
class Shot {
 public:
  explicit Shot(const RECT& area) : area_(area) {
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    pixels_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    REQUIRE_TRUE(dib != nullptr);
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, w, h, screen, area.left, area.top, SRCCOPY);
    GdiFlush();
    const auto* quads = static_cast<const RGBQUAD*>(bits);
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
      pixels_[i] = RGB(quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue);
    }
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
  }

  bool operator==(const Shot& other) const { return pixels_ == other.pixels_; }

  // The colour at a point of the screen inside the area.
  COLORREF At(LONG x, LONG y) const {
    REQUIRE_TRUE(x >= area_.left && x < area_.right && y >= area_.top && y < area_.bottom);
    return pixels_[static_cast<std::size_t>((y - area_.top) * (area_.right - area_.left) +
                                            (x - area_.left))];
  }

  // Every pixel of r (screen coordinates) that the area holds.
  template <class F>
  void Each(const RECT& r, F f) const {
    RECT in{};
    IntersectRect(&in, &r, &area_);
    for (LONG y = in.top; y < in.bottom; ++y) {
      for (LONG x = in.left; x < in.right; ++x) f(At(x, y));
    }
  }

  // The colour most of r shows.
  COLORREF Dominant(const RECT& r) const {
    std::map<COLORREF, std::size_t> counts;
    Each(r, [&](COLORREF c) { ++counts[c]; });
    REQUIRE_TRUE(!counts.empty());
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
  }

 private:
  RECT area_;
  std::vector<COLORREF> pixels_;
};

// What area shows once it has stopped changing: two pictures in a row the same.
Shot SteadyShot(const RECT& area) {
  Shot last(area);
  for (int i = 0; i < 100; ++i) {
    Sleep(50);
    Shot next(area);
    if (next == last) return next;
    last = next;
  }
  ADD_FAILURE() << "the screen never stopped changing";
  return last;
}

// The relative luminance of a colour, and the contrast of two (1 to 21), as the Web Content
// Accessibility Guidelines measure them.
double Luminance(COLORREF c) {
  auto channel = [](BYTE v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) +
         0.0722 * channel(GetBValue(c));
}
double Contrast(COLORREF a, COLORREF b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool Near(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= 40 &&
         std::abs(GetGValue(a) - GetGValue(b)) <= 40 && std::abs(GetBValue(a) - GetBValue(b)) <= 40;
}

RECT ScreenRectOf(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

RECT ClientOnScreen(HWND w) {
  RECT r{};
  GetClientRect(w, &r);
  MapWindowPoints(w, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

RECT Inset(RECT r, LONG by) {
  InflateRect(&r, -by, -by);
  return r;
}

// The fewest pixels of its colour a text of n visible characters shows: a stroke or two of
// each, at the smallest size the window has (96 DPI).
std::size_t InkFor(const std::wstring& text) {
  const auto n = static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](wchar_t c) { return c != L' ' && c != L'&'; }));
  return std::max<std::size_t>(4, 3 * n);
}

// A text in r stands on background and shows at least its ink in a colour near ink.
void ExpectText(const Shot& shot, const RECT& r, const std::wstring& text, COLORREF background,
                COLORREF ink) {
  SCOPED_TRACE("the text " + Show(text));
  EXPECT_EQ(ShowColour(shot.Dominant(r)), ShowColour(background));
  std::size_t inked = 0;
  shot.Each(r, [&](COLORREF c) { inked += Near(c, ink) && !Near(c, background); });
  EXPECT_GE(inked, InkFor(text)) << "pixels near " + ShowColour(ink);
}

// A text in r shows at least its ink in colours of a contrast of 4.5 or more with what most
// of r shows, whatever the colours are (a control drawn by a visual style has its own).
void ExpectLegible(const Shot& shot, const RECT& r, const std::wstring& text) {
  SCOPED_TRACE("the text " + Show(text));
  const COLORREF background = shot.Dominant(r);
  std::size_t inked = 0;
  shot.Each(r, [&](COLORREF c) { inked += Contrast(c, background) >= 4.5; });
  EXPECT_GE(inked, InkFor(text)) << "pixels that stand out from " + ShowColour(background);
}

// The share of the pixels of a one-pixel line (screen coordinates) in colour c.
double ShareOf(const Shot& shot, const RECT& line, COLORREF c) {
  std::size_t all = 0, in_colour = 0;
  shot.Each(line, [&](COLORREF p) {
    ++all;
    in_colour += p == c;
  });
  return all ? static_cast<double>(in_colour) / static_cast<double>(all) : 0;
}

// Out of the way of every control, where no tooltip comes up.
void PointerToTheCorner() {
  win_input::Send({win_input::PointerTo(
      {GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1})});
}

struct TooltipSearch {
  DWORD pid;
  bool shown = false;
};

// Enumeration callbacks are __stdcall on i686, which a lambda does not convert to.
BOOL CALLBACK FindShownTooltip(HWND w, LPARAM data) {
  auto* search = reinterpret_cast<TooltipSearch*>(data);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  if (pid == search->pid && IsWindowVisible(w) && ClassOf(w) == L"tooltips_class32") {
    search->shown = true;
  }
  return TRUE;
}

bool TooltipShown(const App& app) {
  TooltipSearch search{app.Pid()};
  EnumWindows(FindShownTooltip, reinterpret_cast<LPARAM>(&search));
  return search.shown;
}

// The window as it shows with the pointer away from it, once painted.
Shot ShowUnhovered(const App& app, HWND w) {
  PointerToTheCorner();
  EXPECT_TRUE(WaitUntil([&] { return !TooltipShown(app); }));
  EXPECT_TRUE(app.WaitForIdle());
  return SteadyShot(ScreenRectOf(w));
}

void ExpectWindowInScheme(const App& app, const QuilletWindow& w, const Scheme& scheme) {
  const Shot shot = ShowUnhovered(app, w.main);
  const COLORREF face = scheme[L"ButtonFace"];
  const RECT client = ClientOnScreen(w.main);
  EXPECT_EQ(ShowColour(shot.Dominant(client)), ShowColour(face));

  // The labels and the panels' titles, and the boxes' captions beside the boxes.
  std::size_t labels = 0;
  for (HWND label : Descendants(w.main, L"Static")) {
    const std::wstring text = TextOf(label);
    if (text.empty() || !IsWindowVisible(label)) continue;
    ++labels;
    ExpectText(shot, ScreenRectOf(label), text, face, scheme[L"ButtonText"]);
  }
  EXPECT_GE(labels, std::size_t{6});
  const LONG box = GetSystemMetrics(SM_CXMENUCHECK);
  for (HWND bit : w.bits) {
    RECT caption = ScreenRectOf(bit);
    caption.left += box + 2;
    ExpectText(shot, caption, TextOf(bit), face, scheme[L"ButtonText"]);
  }

  // A ticked box differs from an unticked one by a tick, which stands out from the box; an
  // unticked box shows its frame. The program starts at 3: bits 0 and 1 ticked.
  auto box_of = [&](HWND bit) {
    RECT r = ScreenRectOf(bit);
    r.right = r.left + box + 2;
    return r;
  };
  const std::vector<bool> ticked = w.Checked();
  ASSERT_EQ(ticked, CheckedFor(3));
  const RECT empty_box = box_of(w.bits[2]);
  std::size_t frame = 0;
  shot.Each(empty_box, [&](COLORREF c) { frame += Contrast(c, face) >= 1.5; });
  EXPECT_GE(frame, static_cast<std::size_t>(2 * box)) << "the unticked box's frame";
  for (std::size_t bit : {0u, 1u}) {
    SCOPED_TRACE("the tick of bit " + Show(bit));
    const RECT ticked_box = box_of(w.bits[bit]);
    std::size_t tick = 0;
    for (LONG y = 0; y < ticked_box.bottom - ticked_box.top; ++y) {
      for (LONG x = 0; x < ticked_box.right - ticked_box.left; ++x) {
        const COLORREF mark = shot.At(ticked_box.left + x, ticked_box.top + y);
        const COLORREF bare = shot.At(empty_box.left + x, empty_box.top + y);
        tick += Contrast(mark, bare) >= 3;
      }
    }
    EXPECT_GE(tick, static_cast<std::size_t>(box / 2))
        << "pixels that differ from the unticked box";
  }

  // The fields: their text in the window text colour on the window colour, the focused one's
  // selected, in the selection's colours; and an edge around each that differs from the face.
  const HWND focused = app.Focused();
  for (HWND field : {w.edt_1, w.edt_2, w.edt_3, w.edt_4}) {
    const std::wstring text = TextOf(field);
    const RECT outer = ScreenRectOf(field);
    const RECT inner = ClientOnScreen(field);
    if (field == focused) {
      SCOPED_TRACE("the focused field, its text selected");
      std::size_t selection = 0;
      shot.Each(inner, [&](COLORREF c) { selection += c == scheme[L"Hilight"]; });
      EXPECT_GE(selection, InkFor(text)) << "pixels of the selection's colour";
      std::size_t inked = 0;
      shot.Each(inner, [&](COLORREF c) { inked += Near(c, scheme[L"HilightText"]); });
      EXPECT_GE(inked, InkFor(text)) << "pixels of the selected text's colour";
    } else {
      ExpectText(shot, inner, text, scheme[L"Window"], scheme[L"WindowText"]);
    }
    SCOPED_TRACE("the edge of the field that reads " + Show(text));
    std::size_t edge = 0, all = 0;
    shot.Each(RECT{outer.left, outer.top, outer.right, outer.top + 1}, [&](COLORREF c) {
      ++all;
      edge += Contrast(c, face) >= 1.5;
    });
    EXPECT_GE(edge, all * 9 / 10);
  }

  // The panels' bevel: the highlight along the top and left, the shadow along the right and
  // the bottom, where the bottom is inside the window. Where the scheme's highlight is the
  // face's colour, which would not show, the shadow's colour draws the top and left too.
  const std::vector<HWND> panels = Descendants(w.main, L"QuilletPanel");
  EXPECT_EQ(panels.size(), std::size_t{2});
  const COLORREF shadow = scheme[L"ButtonShadow"];
  const COLORREF light = scheme[L"ButtonHilight"] != face ? scheme[L"ButtonHilight"] : shadow;
  for (HWND panel : panels) {
    SCOPED_TRACE("the panel at " + Show(ToRect(RectIn(w.main, panel))));
    const RECT p = ScreenRectOf(panel);
    EXPECT_GE(ShareOf(shot, RECT{p.left + 1, p.top, p.right - 1, p.top + 1}, light), 0.9);
    EXPECT_GE(ShareOf(shot, RECT{p.left, p.top + 1, p.left + 1, p.bottom - 1}, light), 0.9);
    const LONG bottom = std::min(p.bottom, client.bottom);
    EXPECT_GE(ShareOf(shot, RECT{p.right - 1, p.top + 1, p.right, bottom - 1}, shadow), 0.9);
    if (p.bottom <= client.bottom) {
      EXPECT_GE(ShareOf(shot, RECT{p.left + 1, p.bottom - 1, p.right - 1, p.bottom}, shadow), 0.9);
    }
  }
}

// A message box: its text and its buttons' captions stand out from what they stand on.
void ExpectMessageInScheme(const App& app, HWND box, const Scheme& scheme) {
  const Shot shot = ShowUnhovered(app, box);
  std::size_t texts = 0;
  for (HWND w : Descendants(box)) {
    if (!IsWindowVisible(w)) continue;
    const std::wstring cls = ClassOf(w);
    if (cls == L"Static" && (StyleOf(w) & SS_TYPEMASK) != SS_ICON) {
      const std::wstring text = TextOf(w);
      if (text.empty()) continue;
      ++texts;
      // The text of a box stands on the face or on the window colour, each in the text
      // colour the system pairs with it.
      const RECT r = ScreenRectOf(w);
      const COLORREF background = shot.Dominant(r);
      const bool on_window = background == scheme[L"Window"];
      ExpectText(shot, r, text, on_window ? scheme[L"Window"] : scheme[L"ButtonFace"],
                 on_window ? scheme[L"WindowText"] : scheme[L"ButtonText"]);
    } else if (cls == L"Button") {
      ++texts;
      ExpectLegible(shot, Inset(ScreenRectOf(w), 3), TextOf(w));
    }
  }
  EXPECT_GE(texts, std::size_t{2});
}

SCENARIO(HighContrastAtTheSystemResolution) {
  HDC screen = GetDC(nullptr);
  SCOPED_TRACE("at " + Show(GetDeviceCaps(screen, LOGPIXELSY)) + " DPI");
  ReleaseDC(nullptr, screen);
  const Scheme schemes[] = {LoadScheme("High Contrast Black", L"high-contrast-black.reg"),
                            LoadScheme("High Contrast White", L"high-contrast-white.reg")};
  for (const Scheme& scheme : schemes) {
    for (const bool styled : {false, true}) {
      SCOPED_TRACE(scheme.name + (styled ? ", in wine's visual style" : ", classic controls"));
      ValuesInRegistry colours(kColoursKey, ColourValues(scheme));
      ValuesInRegistry style(kThemeKey, {{L"ThemeActive", styled ? L"1" : L"0"}});
      App app(exe);
      QuilletWindow w(app);
      {
        SCOPED_TRACE("the window");
        ExpectWindowInScheme(app, w, scheme);
      }
      {
        SCOPED_TRACE("the range message");
        Confirm(app, w.edt_4, L"300");
        const HWND box = app.WaitForDialog();
        ExpectMessageInScheme(app, box, scheme);
        PressDialogButton(box, IDOK);
        app.BackToMain();
      }
      {
        SCOPED_TRACE("the error report");
        const HWND box = PasteAndConfirm(app, w, L"12x");
        ExpectMessageInScheme(app, box, scheme);
        PressDialogButton(box, IDOK);
        app.BackToMain();
      }
      EXPECT_TRUE(app.Running());
    }
  }
}

// A scheme picked while the program runs: the window shows it at once, and the message box
// that comes next.
SCENARIO(HighContrastPickedWhileRunning) {
  const Scheme scheme = LoadScheme("High Contrast Black", L"high-contrast-black.reg");
  App app(exe);
  QuilletWindow w(app);
  {
    SCOPED_TRACE("before, in the prefix's own colours");
    const Shot before = ShowUnhovered(app, w.main);
    EXPECT_NE(ShowColour(before.Dominant(ClientOnScreen(w.main))),
              ShowColour(scheme[L"ButtonFace"]));
  }
  ValuesInRegistry colours(kColoursKey, ColourValues(scheme));
  const std::optional<std::size_t> set = ApplyRegistryColours(w.main);
  REQUIRE_TRUE(set.has_value());
  EXPECT_EQ(*set, scheme.colours.size());
  {
    SCOPED_TRACE("the window, once the scheme is picked");
    ExpectWindowInScheme(app, w, scheme);
  }
  {
    SCOPED_TRACE("the range message");
    Confirm(app, w.edt_4, L"300");
    const HWND box = app.WaitForDialog();
    ExpectMessageInScheme(app, box, scheme);
    PressDialogButton(box, IDOK);
    app.BackToMain();
  }
  EXPECT_TRUE(app.Running());
}

}  // namespace
}  // namespace e2e
