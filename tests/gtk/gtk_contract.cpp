// The contract on the GTK backend. The user acts through the X server as a person at the
// keyboard and mouse would: XTest key and button events, which the server delivers to the
// focused window as any other input; another program's window to take the focus; the window
// manager's close message. Runs on a display of its own (tests/support/with-display), on the
// desktop that QUILLET_DESKTOP names (tests/support/desktop): on the bare display, where no window
// manager gives a window that shows the focus, the test gives it, as one would. On Wayland the
// program is a client of Weston nested in the X display: the same XTest input goes into Weston's
// window there, a window's place comes from Weston's scene graph (weston-debug), another program
// is one of Weston's demo clients, and the close box is the one GTK draws in the title bar. Under
// GNOME's mutter, nested the same way, which tells no one where it put a window, the window is
// found on the screen by its frame, and the other program's window is a new one each time (mutter
// gives a new window the focus). On KWin (kwin) the same as on Weston, except that KWin tells
// where its windows are (tests/support/kwin_windows.py, through its scripting interface) and
// draws their title bars, which GTK asks of it: the user clicks KWin's title bar and close box.
//
// The test drives the loop itself: after each action it waits until the program has handled
// the input, lets the display catch up (a round trip to the server, then everything that came
// back) and polls what it waits for, with a bound. The backend under test is the real one, except
// that it names the executable as the other tiers do, lets the user turn the loop, and records the
// end of the process instead of ending the test with it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "contract_user.h"
#include "widgets/check_box.h"
#include "widgets/edit.h"
#include "widgets/gtk/gtk.h"
// After GTK: Xlib's macros (KeyPress, None, Status...) would clash with names above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace {

using contract::ShownBox;

constexpr double kWaitSeconds = 10;

class TestBackend : public ContractNativeBackend<widgets::gtk::Backend> {
 public:
  void Initialize() override {
    widgets::gtk::Backend::Initialize();
    initialized();
  }

  std::function<void()> initialized;
};

// The control's widget.
GtkWidget* WidgetOf(widgets::Control& control) {
  return widgets::gtk::WidgetOf(*control.Peer());
}

class GtkUser : public ContractUser {
 public:
  GtkUser() {
    backend_.turn_loop = [this] {
      if (bare_) ManageShown(GTK_WIDGET(backend_.MainWindow()));
      if (!WaitUntil([&] { return Active(); })) ADD_FAILURE() << "the window never took the focus";
      // On mutter a window is found on the screen by its frame, which another program's window
      // may cover later (Deactivate's): found now, while it is the one that has the focus, and
      // remembered (mutter moves no window by itself).
      if (Mutter()) Locate(GTK_WIDGET(backend_.MainWindow()));
    };
    // Boxes are seen as they map. The class must exist before its signals can be found.
    g_type_class_unref(g_type_class_ref(GTK_TYPE_WIDGET));
    map_signal_ = g_signal_lookup("map", GTK_TYPE_WIDGET);
    map_hook_ = g_signal_add_emission_hook(map_signal_, 0, &GtkUser::OnMap, this, nullptr);
    // Every event the program handles is counted on its way through, so that an action can
    // wait until its input has been handled. Set once GTK is initialised, which sets its own.
    backend_.initialized = [this] { gdk_event_handler_set(&GtkUser::Handle, this, nullptr); };
  }
  ~GtkUser() override {
    if (other_program_ > 0) {
      kill(other_program_, SIGTERM);
      waitpid(other_program_, nullptr, 0);
    }
    gdk_event_handler_set([](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr,
                          nullptr);
    g_signal_remove_emission_hook(map_signal_, map_hook_);
    if (answering_) g_source_remove(answering_);
    if (box_) g_object_unref(box_);
    if (other_) {
      if (other_window_) XDestroyWindow(other_, other_window_);
      XCloseDisplay(other_);
    }
  }

  widgets::Backend& GetBackend() override { return backend_; }

  void Type(std::string_view text) override {
    for (char c : text) {
      if (!ReadyForKeys()) return;
      const int keys = keys_;
      const auto sym = static_cast<KeySym>(static_cast<unsigned char>(c));
      const ::KeyCode code = XKeysymToKeycode(X(), sym);
      const bool shifted = XkbKeycodeToKeysym(X(), code, 0, 0) != sym;
      if (shifted) Key(XK_Shift_L, true);
      Key(sym, true);
      Key(sym, false);
      if (shifted) Key(XK_Shift_L, false);
      Handled(keys_, keys + (shifted ? 4 : 2), "keys");
    }
  }

  void Press(widgets::KeyCode key, widgets::ShiftState shift) override {
    if (!ReadyForKeys()) return;
    const KeySym sym = SymOf(key);
    if (sym == 0) {
      ADD_FAILURE() << "no key symbol for key code " << key;
      return;
    }
    const int keys = keys_ + 2 * (1 + shift.shift + shift.ctrl + shift.alt);
    if (shift.shift) Key(XK_Shift_L, true);
    if (shift.ctrl) Key(XK_Control_L, true);
    if (shift.alt) Key(XK_Alt_L, true);
    Key(sym, true);
    Key(sym, false);
    if (shift.alt) Key(XK_Alt_L, false);
    if (shift.ctrl) Key(XK_Control_L, false);
    if (shift.shift) Key(XK_Shift_L, false);
    Handled(keys_, keys, "keys");
  }

  // A field is clicked inside its text area, to the right of its text; a check box on its box.
  void Click(widgets::Control& control) override {
    if (!Live() || !control.Peer()) return;
    GtkWidget* widget = WidgetOf(control);
    if (!WaitUntil([&] { return gtk_widget_get_mapped(widget) && Allocated(widget); })) {
      ADD_FAILURE() << "never on the screen: " << control.Name();
      return;
    }
    // Clicking into a window activates it, as a window manager would have it (and Weston
    // does, on the click itself).
    if (!Active()) {
      deactivated_ = false;
      if (!Wayland()) FocusWindow(MainXid());
    }
    GtkAllocation area;
    gtk_widget_get_allocation(widget, &area);
    int x = area.width / 2;
    if (dynamic_cast<widgets::Edit*>(&control)) x = area.width - 6;
    if (dynamic_cast<widgets::CheckBox*>(&control)) x = std::min(8, area.width / 2);
    const int buttons = buttons_;
    ClickAt(widget, x, area.height / 2);
    Handled(buttons_, buttons + 2, "the click");
  }

  // A window of another program, which takes the focus.
  void Deactivate() override {
    if (!Live()) return;
    if (Wayland()) {
      // A window of another Wayland client, which Weston activates as it shows.
      if (Mutter() && other_program_ > 0) {
        kill(other_program_, SIGTERM);
        waitpid(other_program_, nullptr, 0);
        other_program_ = 0;
      }
      if (other_program_ <= 0) {
        gchar* argv[] = {const_cast<gchar*>("weston-simple-shm"), nullptr};
        if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                           &other_program_, nullptr)) {
          ADD_FAILURE() << "weston-simple-shm did not start";
        }
      } else if (Kwin()) {
        ClickAtKwinWindow("simple-shm", 20, 20);
      } else {
        ClickAtScene("simple-shm", 20, 20);
      }
      deactivated_ = true;
      if (!WaitUntil([&] { return !Active(); })) ADD_FAILURE() << "the window stayed active";
      return;
    }
    Other();
    if (!other_window_) {
      other_window_ =
          XCreateSimpleWindow(other_, DefaultRootWindow(other_), 500, 500, 20, 20, 0, 0, 0);
      XMapWindow(other_, other_window_);
      if (!WaitUntil([&] {
            XWindowAttributes attributes;
            XGetWindowAttributes(other_, other_window_, &attributes);
            return attributes.map_state == IsViewable;
          })) {
        ADD_FAILURE() << "the other program's window never showed";
      }
    }
    deactivated_ = true;
    XSetInputFocus(other_, other_window_, RevertToParent, CurrentTime);
    XSync(other_, False);
    if (!WaitUntil([&] { return !Active(); })) ADD_FAILURE() << "the window stayed active";
  }

  void Activate() override {
    if (!Live()) return;
    deactivated_ = false;
    if (!Wayland()) {
      FocusWindow(MainXid());
      return;
    }
    if (Kwin()) {
      // The user clicks the title bar that KWin draws, in its middle (its ends hold buttons).
      // The click is KWin's: the window hears only of its activation.
      KwinWindow window;
      if (!WaitUntil([&] {
            return FindKwinWindow(gtk_window_get_title(backend_.MainWindow()), window);
          })) {
        ADD_FAILURE() << "the window is not among KWin's";
        return;
      }
      ClickAtKwinFrame(window.frame[0] + window.frame[2] / 2,
                       window.frame[1] + window.TitleBar() / 2);
      if (!WaitUntil([&] { return Active(); })) {
        ADD_FAILURE() << "the window did not take the focus";
      }
      return;
    }
    // The user clicks the window's title bar.
    GtkWidget* bar = Find(GTK_WIDGET(backend_.MainWindow()),
                          [](GtkWidget* w) -> bool { return GTK_IS_HEADER_BAR(w); });
    if (!bar) {
      ADD_FAILURE() << "no title bar";
      return;
    }
    const int buttons = buttons_;
    ClickAt(bar, 8, gtk_widget_get_allocated_height(bar) / 2);
    Handled(buttons_, buttons + 2, "the click on the title bar");
    if (!WaitUntil([&] { return Active(); })) ADD_FAILURE() << "the window did not take the focus";
  }

  // The window manager's close message, as the close box sends it; on Wayland the close box of
  // the title bar that GTK draws.
  void Close() override {
    if (!Live() || !backend_.MainWindow()) return;
    const int deletes = deletes_;
    if (Kwin()) {
      // The click is KWin's, which asks the window to close.
      ClickCloseBox(GTK_WIDGET(backend_.MainWindow()));
      Handled(deletes_, deletes + 1, "the close box's request");
      return;
    }
    if (Wayland()) {
      const int buttons = buttons_;
      ClickCloseBox(GTK_WIDGET(backend_.MainWindow()));
      Handled(buttons_, buttons + 2, "the click on the close box");
      return;
    }
    SendDelete(MainXid());
    Handled(deletes_, deletes + 1, "the close message");
  }

  void Pump() override { Settle(); }

  void Answer(contract::Answer answer) override { boxes_.Queue(answer); }
  std::vector<ShownBox> Shown() override { return boxes_.Shown(); }

  // Read from the test itself, the state is read once the display has caught up; from inside
  // a handler, as it stands.
  widgets::Control* Focused() override {
    if (g_main_depth() == 0 && Live()) WaitUntil([&] { return deactivated_ || Active(); });
    if (!Active()) return nullptr;
    return backend_.ControlOf(gtk_window_get_focus(backend_.MainWindow()));
  }

  std::string Selected(widgets::Edit& edit) override {
    GtkEditable* editable = GTK_EDITABLE(WidgetOf(edit));
    gint start = 0;
    gint end = 0;
    if (!gtk_editable_get_selection_bounds(editable, &start, &end)) return {};
    gchar* chars = gtk_editable_get_chars(editable, start, end);
    std::string selected = chars;
    g_free(chars);
    return selected;
  }

  bool Exited() override { return backend_.exited; }
  int ExitStatus() override { return backend_.exit_status; }

 private:
  static bool Wayland() { return !GDK_IS_X11_DISPLAY(gdk_display_get_default()); }
  static bool Mutter() {
    const char* desktop = g_getenv("QUILLET_DESKTOP");
    return desktop && std::string(desktop) == "mutter";
  }
  // The X display that takes the user's input: GDK's own, or on Wayland the one that Weston's
  // window stands on (DISPLAY).
  static Display* X() {
    static Display* input =
        Wayland() ? XOpenDisplay(nullptr) : GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    return input;
  }

  // The first widget inside root (itself included, GTK's own parts too) that is what is asked.
  static GtkWidget* Find(GtkWidget* root, bool (*is)(GtkWidget*)) {
    if (is(root)) return root;
    if (!GTK_IS_CONTAINER(root)) return nullptr;
    struct Search {
      bool (*is)(GtkWidget*);
      GtkWidget* found;
    } search{is, nullptr};
    gtk_container_forall(
        GTK_CONTAINER(root),
        [](GtkWidget* child, gpointer data) {
          auto* s = static_cast<Search*>(data);
          if (!s->found) s->found = Find(child, s->is);
        },
        &search);
    return search.found;
  }

  void ClickCloseBox(GtkWidget* window) {
    if (Kwin()) {
      // KWin's title bar: its close box is the last of its buttons, a square as high as the bar.
      KwinWindow shown;
      const std::string title = gtk_window_get_title(GTK_WINDOW(window));
      if (!WaitUntil([&] { return FindKwinWindow(title, shown); })) {
        ADD_FAILURE() << "the window " << title << " is not among KWin's";
        return;
      }
      ClickAtKwinFrame(shown.frame[0] + shown.frame[2] - shown.TitleBar() / 2,
                       shown.frame[1] + shown.TitleBar() / 2);
      return;
    }
    GtkWidget* close = Find(window, [](GtkWidget* w) -> bool {
      return GTK_IS_BUTTON(w) &&
             gtk_style_context_has_class(gtk_widget_get_style_context(w), "close");
    });
    if (!close) {
      ADD_FAILURE() << "no close box in the title bar";
      return;
    }
    ClickAt(close, gtk_widget_get_allocated_width(close) / 2,
            gtk_widget_get_allocated_height(close) / 2);
  }

  // Where Weston shows a top-level window: of this process titled `title`, or with `program`
  // empty, of another process whose window's line names `program` (the topmost of either).
  static bool SceneOrigin(const std::string& title, const std::string& program, int& x, int& y) {
    FILE* scene = popen("timeout 5 weston-debug scene-graph 2>/dev/null", "r");
    if (!scene) return false;
    std::string text;
    char chunk[4096];
    while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, scene)) text.append(chunk, n);
    pclose(scene);
    const std::string pid = "PID " + std::to_string(getpid()) + ",";
    // A window of an earlier test with the same title may still be in the scene for a moment:
    // only one may be there.
    if (program.empty()) {
      std::size_t count = 0;
      for (std::size_t p = 0;
           (p = text.find("top-level window '" + title + "' of", p)) != std::string::npos; ++p) {
        ++count;
      }
      if (count != 1) return false;
    }
    std::size_t at = 0;
    while ((at = text.find("View ", at)) != std::string::npos) {
      const std::size_t end = text.find('\n', at);
      if (end == std::string::npos) break;
      const std::string line = text.substr(at, end - at);
      at = end;
      const bool mine = line.find(pid) != std::string::npos;
      const bool wanted =
          program.empty()
              ? mine && line.find("top-level window '" + title + "' of") != std::string::npos
              : !mine && line.find("xdg_toplevel") != std::string::npos &&
                    line.find(program) != std::string::npos;
      if (wanted && std::sscanf(text.c_str() + end, " position: (%d, %d)", &x, &y) == 2) {
        return true;
      }
    }
    return false;
  }
  static bool Kwin() {
    const char* desktop = g_getenv("QUILLET_DESKTOP");
    return desktop && std::string(desktop) == "kwin";
  }

  // A window as KWin shows it (tests/support/kwin_windows.py): x, y, width, height of its frame
  // (title bar and borders included) and of its surface, on KWin's output.
  struct KwinWindow {
    int pid = 0;
    int frame[4] = {};
    int buffer[4] = {};
    std::string caption;
    int TitleBar() const { return buffer[1] - frame[1]; }
  };
  static std::vector<KwinWindow> KwinWindows() {
    std::vector<KwinWindow> windows;
    FILE* list = popen("timeout 15 " QUILLET_KWIN_WINDOWS " 2>/dev/null", "r");
    if (!list) return windows;
    std::string text;
    char chunk[4096];
    while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, list)) text.append(chunk, n);
    pclose(list);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      KwinWindow w;
      int active = 0;
      int read = 0;
      if (std::sscanf(line.c_str(), "%d\t%d\t%d,%d,%d,%d\t%d,%d,%d,%d\t%*[^\t]\t%*[^\t]\t%n",
                      &w.pid, &active, &w.frame[0], &w.frame[1], &w.frame[2], &w.frame[3],
                      &w.buffer[0], &w.buffer[1], &w.buffer[2], &w.buffer[3], &read) == 10 &&
          read > 0) {
        w.caption = line.substr(static_cast<std::size_t>(read));
        windows.push_back(w);
      }
    }
    return windows;
  }
  // KWin's window of this process titled `title`, or with `program` given, of another process
  // and captioned so. KWin runs a caption's spaces together, and writes " <2>" after it while
  // another window has it too: a window of an earlier test with the same title may still be
  // there for a moment, and only one may be.
  static bool FindKwinWindow(const std::string& title, KwinWindow& found,
                             const std::string& program = "") {
    std::string caption;
    std::istringstream words(program.empty() ? title : program);
    for (std::string word; words >> word;) caption += (caption.empty() ? "" : " ") + word;
    int count = 0;
    for (const KwinWindow& w : KwinWindows()) {
      if ((w.pid == getpid()) != program.empty()) continue;
      if (w.caption != caption && w.caption.rfind(caption + " <", 0) != 0) continue;
      found = w;
      ++count;
    }
    return count == 1;
  }
  // A click on what KWin draws around a window, once KWin has seen the pointer come there.
  void ClickAtKwinFrame(int x, int y) {
    XTestFakeMotionEvent(X(), -1, x, y, CurrentTime);
    XFlush(X());
    const std::string at = std::to_string(x) + "," + std::to_string(y) + "\n";
    if (!WaitUntil([&] {
          FILE* cursor = popen("timeout 15 " QUILLET_KWIN_WINDOWS " --cursor 2>/dev/null", "r");
          if (!cursor) return false;
          char line[64] = {};
          const bool there = std::fgets(line, sizeof line, cursor) && at == line;
          pclose(cursor);
          return there;
        })) {
      ADD_FAILURE() << "KWin's pointer never came to " << x << ", " << y;
    }
    ClickAtScreen(x, y);
  }
  void ClickAtKwinWindow(const std::string& program, int x, int y) {
    KwinWindow window;
    if (!WaitUntil([&] { return FindKwinWindow("", window, program); })) {
      ADD_FAILURE() << program << " is not among KWin's windows";
      return;
    }
    ClickAtScreen(window.buffer[0] + x, window.buffer[1] + y);
  }

  bool Live() const { return !backend_.exited; }

  // Where mutter shows the surface of window (a top-level one of ours). mutter tells no one
  // where it put a window: the window is found in a picture of the screen by its frame, the
  // title bar GTK draws and the content below it, whose edges are lighter than the shadow GTK
  // draws round them. Once found, a window stays there while its size does (mutter moves none
  // by itself), even where a box hides its edges.
  bool MutterOrigin(GtkWidget* window, int& x, int& y) {
    GtkWidget* bar = Find(window, [](GtkWidget* w) -> bool { return GTK_IS_HEADER_BAR(w); });
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
    if (!bar || !child) return false;
    GtkAllocation b;
    GtkAllocation c;
    gtk_widget_get_allocation(bar, &b);
    gtk_widget_get_allocation(child, &c);
    // In the surface: the title bar's width, from its top to the content's bottom and its
    // margin below that, as wide as its margins beside.
    const int fx = b.x;
    const int fy = b.y;
    const int width = b.width;
    const int height = c.y + c.height + (c.x - b.x) - b.y;
    for (const MutterPlace& place : mutter_places_) {
      if (place.window == window && place.width == width && place.height == height) {
        x = place.x;
        y = place.y;
        return true;
      }
    }
    const Window root = DefaultRootWindow(X());
    const int screen_width = DisplayWidth(X(), DefaultScreen(X()));
    const int screen_height = DisplayHeight(X(), DefaultScreen(X()));
    XImage* image = XGetImage(X(), root, 0, 0, static_cast<unsigned>(screen_width),
                              static_cast<unsigned>(screen_height), AllPlanes, ZPixmap);
    if (!image) return false;
    std::vector<int> sums(static_cast<std::size_t>(screen_width * screen_height));
    const auto at = [&](int col, int row) -> int& {
      return sums[static_cast<std::size_t>(row * screen_width + col)];
    };
    for (int row = 0; row < screen_height; ++row) {
      for (int col = 0; col < screen_width; ++col) {
        const unsigned long pixel = XGetPixel(image, col, row);
        at(col, row) =
            static_cast<int>((pixel >> 16 & 0xff) + (pixel >> 8 & 0xff) + (pixel & 0xff));
      }
    }
    XDestroyImage(image);
    // Whether the pixel at (ix, iy) is an edge over the one at (ox, oy), which may be off the
    // screen (a window at its edge, or running off it).
    const auto step = [&](int ix, int iy, int ox, int oy) {
      if (ix < 0 || iy < 0 || ix >= screen_width || iy >= screen_height) return false;
      if (ox < 0 || oy < 0 || ox >= screen_width || oy >= screen_height) return true;
      return at(ix, iy) - at(ox, oy) >= 60;
    };
    const auto is_frame = [&](int left, int top) {
      const int right = left + width - 1;
      const int bottom = top + height - 1;
      for (const double t : {0.25, 0.5, 0.75}) {
        const int row = std::min(top + static_cast<int>(height * t), screen_height - 2);
        const int col = left + static_cast<int>(width * t);
        if (!step(left, row, left - 1, row) || !step(right, row, right + 1, row) ||
            !step(col, top, col, top - 1) ||
            (bottom < screen_height - 1 && !step(col, bottom, col, bottom + 1))) {
          return false;
        }
      }
      return true;
    };
    std::vector<std::pair<int, int>> found;
    for (int row = 0; row < screen_height; row += 3) {
      for (int left = 0; left + width <= screen_width; ++left) {
        if (!step(left, row, left - 1, row) || !step(left + width - 1, row, left + width, row) ||
            std::any_of(found.begin(), found.end(), [&](auto& f) { return f.first == left; })) {
          continue;
        }
        // The topmost: a window that runs off the screen's bottom has more.
        for (int top = 0; top < screen_height - 1; ++top) {
          if (step(left + width / 2, top, left + width / 2, top - 1) && is_frame(left, top)) {
            found.emplace_back(left, top);
            break;
          }
        }
      }
    }
    if (found.size() != 1) return false;
    x = found[0].first - fx;
    y = found[0].second - fy;
    mutter_places_.push_back({window, width, height, x, y});
    return true;
  }
  struct MutterPlace {
    GtkWidget* window;
    int width;
    int height;
    int x;
    int y;
  };
  std::vector<MutterPlace> mutter_places_;

  // The bare display's stand-in for a window manager: a window of ours that shows gets the
  // focus once it is on the screen.
  void ManageShown(GtkWidget* window) {
    if (!window) return;
    if (!WaitUntil([&] {
          GdkWindow* native = gtk_widget_get_window(window);
          return native && gdk_window_is_viewable(native);
        })) {
      ADD_FAILURE() << "a window never showed";
      return;
    }
    XSetInputFocus(Other(), GDK_WINDOW_XID(gtk_widget_get_window(window)), RevertToParent,
                   CurrentTime);
    XSync(other_, False);
  }

  bool Active() const {
    GtkWindow* window = backend_.MainWindow();
    return window && gtk_window_is_active(window) && gtk_window_has_toplevel_focus(window);
  }
  static bool Allocated(GtkWidget* widget) {
    GtkAllocation area;
    gtk_widget_get_allocation(widget, &area);
    return area.width > 1 && area.height > 1;
  }
  Window MainXid() const {
    return GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(backend_.MainWindow())));
  }

  // Keys go to the window that has the focus; after a box the window gets it back first. A
  // window that another program has taken the focus from hears nothing.
  bool ReadyForKeys() {
    if (!Live()) return false;
    if (!deactivated_ && !WaitUntil([&] { return Active(); })) {
      ADD_FAILURE() << "the window did not get the focus back";
    }
    return Active();
  }

  // A round trip to the server, then whatever it sent back, until nothing more comes.
  void Settle() {
    for (int round = 0; round < 1000; ++round) {
      ReleaseAnsweringEnter();
      XSync(X(), False);
      bool any = false;
      while (g_main_context_pending(nullptr)) {
        g_main_context_iteration(nullptr, FALSE);
        any = true;
      }
      if (!any) return;
    }
  }

  // Waits until the program has handled the input just sent: count has reached target. A
  // round trip to the server is not enough: XTest input goes through the server's input queue,
  // and GDK holds events back while it draws a frame, which may be due only in a few
  // milliseconds.
  void Handled(const int& count, int target, const char* what) {
    if (!WaitUntil([&] { return count >= target && AnswersHandled(); })) {
      ADD_FAILURE() << "never handled: " << what;
    }
    Settle();
  }

  // The Enter that answered a box has been released, and both its events handled.
  bool AnswersHandled() const { return !enter_release_pending_ && keys_ >= keys_expected_; }

  // A person's release of Enter comes well after the press, by when the box has closed on the
  // press and the window is active again: the release goes there.
  void ReleaseAnsweringEnter() {
    if (!enter_release_pending_ || !Active()) return;
    enter_release_pending_ = false;
    Key(XK_Return, false);
    XFlush(X());
  }

  static void Handle(GdkEvent* event, gpointer data) {
    auto* self = static_cast<GtkUser*>(data);
    const GdkEventType type = event->type;
    gtk_main_do_event(event);
    if (type == GDK_KEY_PRESS || type == GDK_KEY_RELEASE) ++self->keys_;
    if (type == GDK_BUTTON_PRESS || type == GDK_BUTTON_RELEASE) ++self->buttons_;
    if (type == GDK_DELETE) ++self->deletes_;
  }

  // Polls done, letting the loop run in between, for at most kWaitSeconds.
  bool WaitUntil(const std::function<bool()>& done) {
    const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(kWaitSeconds * 1e6);
    for (;;) {
      Settle();
      if (done()) return true;
      if (g_get_monotonic_time() > deadline) return false;
      bool ticked = false;
      const guint tick = g_timeout_add(
          10,
          [](gpointer flag) {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
          },
          &ticked);
      g_main_context_iteration(nullptr, TRUE);
      if (!ticked) g_source_remove(tick);
    }
  }

  static KeySym SymOf(widgets::KeyCode key) {
    if (key >= 'A' && key <= 'Z') return XK_a + static_cast<KeySym>(key - 'A');
    if (key >= '0' && key <= '9') return XK_0 + static_cast<KeySym>(key - '0');
    switch (key) {
      case widgets::keys::kEnter:
        return XK_Return;
      case widgets::keys::kTab:
        return XK_Tab;
      case widgets::keys::kEscape:
        return XK_Escape;
      case widgets::keys::kBackspace:
        return XK_BackSpace;
      case widgets::keys::kSpace:
        return XK_space;
      case widgets::keys::kEnd:
        return XK_End;
      case widgets::keys::kHome:
        return XK_Home;
      case widgets::keys::kLeft:
        return XK_Left;
      case widgets::keys::kRight:
        return XK_Right;
      case widgets::keys::kDelete:
        return XK_Delete;
      default:
        return 0;
    }
  }

  static void Key(KeySym sym, bool down) {
    XTestFakeKeyEvent(X(), XKeysymToKeycode(X(), sym), down ? True : False, CurrentTime);
  }

  // Where mutter shows the window top (its surface's origin on the screen), once it is there.
  bool Locate(GtkWidget* top, int* x = nullptr, int* y = nullptr) {
    int origin_x = 0;
    int origin_y = 0;
    WaitShown(top);
    if (!WaitUntil([&] { return MutterOrigin(top, origin_x, origin_y); })) {
      ADD_FAILURE() << "the window " << gtk_window_get_title(GTK_WINDOW(top))
                    << " is not on mutter's output";
      return false;
    }
    if (x) *x = origin_x;
    if (y) *y = origin_y;
    return true;
  }

  // Moves the pointer to (x, y) inside widget and clicks the left button.
  void ClickAt(GtkWidget* widget, int x, int y) {
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    int in_top_x = 0;
    int in_top_y = 0;
    gtk_widget_translate_coordinates(widget, top, x, y, &in_top_x, &in_top_y);
    int origin_x = 0;
    int origin_y = 0;
    if (Mutter()) {
      if (!Locate(top, &origin_x, &origin_y)) return;
    } else if (Wayland()) {
      WaitShown(top);
      const std::string title = gtk_window_get_title(GTK_WINDOW(top));
      KwinWindow shown;
      if (Kwin()) {
        if (!WaitUntil([&] { return FindKwinWindow(title, shown); })) {
          ADD_FAILURE() << "the window " << title << " is not among KWin's";
          return;
        }
        origin_x = shown.buffer[0];
        origin_y = shown.buffer[1];
      } else if (!WaitUntil([&] { return SceneOrigin(title, "", origin_x, origin_y); })) {
        ADD_FAILURE() << "the window " << title << " is not in Weston's scene";
        return;
      }
    } else {
      gdk_window_get_origin(gtk_widget_get_window(top), &origin_x, &origin_y);
      // mutter takes a while to take a closed box's frame off the screen, and a click there
      // meets the frame: a person waits until the window shows where they click.
      if (MutterX11()) {
        const Window xid = GDK_WINDOW_XID(gtk_widget_get_window(top));
        const int at_x = origin_x + in_top_x;
        const int at_y = origin_y + in_top_y;
        if (!WaitUntil([&] { return ShowsAt(xid, at_x, at_y); })) {
          ADD_FAILURE() << "another window stays over " << gtk_window_get_title(GTK_WINDOW(top));
        }
      }
    }
    ClickAtScreen(origin_x + in_top_x, origin_y + in_top_y);
  }
  static bool MutterX11() {
    const char* desktop = g_getenv("QUILLET_DESKTOP");
    return desktop && std::string(desktop) == "mutter-x11";
  }
  // Whether window is what the screen shows at (x, y): a window of its own, or in its frame.
  static bool ShowsAt(Window window, int x, int y) {
    Window at = DefaultRootWindow(X());
    for (;;) {
      if (at == window) return true;
      int in_x = 0;
      int in_y = 0;
      Window child = 0;
      if (!XTranslateCoordinates(X(), DefaultRootWindow(X()), at, x, y, &in_x, &in_y, &child) ||
          child == 0) {
        return false;
      }
      at = child;
    }
  }
  // A click in the first moments of a surface may be lost: it waits until Weston has shown the
  // window's last frame, which it says by the callback that GTK waits for before it paints the
  // next one. So two frames are drawn, and the second painted.
  void WaitShown(GtkWidget* top) {
    GdkFrameClock* clock = gtk_widget_get_frame_clock(top);
    if (!clock) return;
    int painted = 0;
    const gulong handler = g_signal_connect(
        clock, "after-paint",
        G_CALLBACK(+[](GdkFrameClock*, gpointer count) { ++*static_cast<int*>(count); }), &painted);
    gtk_widget_queue_draw(top);
    if (!WaitUntil([&] {
          if (painted == 1) gtk_widget_queue_draw(top);
          return painted >= 2;
        })) {
      ADD_FAILURE() << "the window's frames were never shown";
    }
    g_signal_handler_disconnect(clock, handler);
  }

  void ClickAtScene(const std::string& program, int x, int y) {
    int origin_x = 0;
    int origin_y = 0;
    if (!WaitUntil([&] { return SceneOrigin("", program, origin_x, origin_y); })) {
      ADD_FAILURE() << program << " is not in Weston's scene";
      return;
    }
    ClickAtScreen(origin_x + x, origin_y + y);
  }
  static void ClickAtScreen(int x, int y) {
    XTestFakeMotionEvent(X(), -1, x, y, CurrentTime);
    XTestFakeButtonEvent(X(), 1, True, CurrentTime);
    XTestFakeButtonEvent(X(), 1, False, CurrentTime);
    XFlush(X());
  }

  // Another client's connection: the other program, and the window manager's messages.
  Display* Other() {
    if (!other_) other_ = XOpenDisplay(DisplayString(X()));
    return other_;
  }
  void FocusWindow(Window window) {
    XSetInputFocus(Other(), window, RevertToParent, CurrentTime);
    XSync(other_, False);
    if (!WaitUntil([&] { return Active(); })) ADD_FAILURE() << "the window did not take the focus";
  }
  void SendDelete(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(Other(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(other_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(other_, window, False, NoEventMask, &event);
    XSync(other_, False);
  }

  // A box showing: once it has the focus, it is read and answered.
  static gboolean OnMap(GSignalInvocationHint*, guint, const GValue* values, gpointer self) {
    GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (GTK_IS_DIALOG(object)) static_cast<GtkUser*>(self)->BoxShown(GTK_DIALOG(object));
    return TRUE;
  }
  void BoxShown(GtkDialog* box) {
    if (bare_) box_to_focus_ = true;
    if (box_) g_object_unref(box_);
    box_ = GTK_DIALOG(g_object_ref(box));
    box_deadline_ = g_get_monotonic_time() + static_cast<gint64>(kWaitSeconds * 1e6);
    if (!answering_) answering_ = g_timeout_add(5, &GtkUser::TryAnswer, this);
  }
  static gboolean TryAnswer(gpointer data) {
    auto* self = static_cast<GtkUser*>(data);
    GtkDialog* box = self->box_;
    if (!gtk_widget_get_visible(GTK_WIDGET(box))) {
      ADD_FAILURE() << "the box went before it was answered";
    } else if (self->box_to_focus_ &&
               gdk_window_is_viewable(gtk_widget_get_window(GTK_WIDGET(box)))) {
      self->box_to_focus_ = false;
      self->ManageShown(GTK_WIDGET(box));
      return G_SOURCE_CONTINUE;
    } else if (!gtk_window_is_active(GTK_WINDOW(box)) || !Allocated(GTK_WIDGET(box))) {
      if (g_get_monotonic_time() < self->box_deadline_) return G_SOURCE_CONTINUE;
      ADD_FAILURE() << "the box never took the focus";
      gtk_dialog_response(box, GTK_RESPONSE_DELETE_EVENT);
    } else {
      self->AnswerBox(box);
    }
    g_object_unref(self->box_);
    self->box_ = nullptr;
    self->answering_ = 0;
    return G_SOURCE_REMOVE;
  }

  // What the box shows: its title, its text (its line breaks written as the layer writes
  // them), its icon and its buttons.
  static void Read(GtkWidget* widget, ShownBox& box) {
    if (GTK_IS_LABEL(widget)) {
      for (const char* c = gtk_label_get_text(GTK_LABEL(widget)); *c; ++c) {
        if (*c == '\n') box.text += '\r';
        box.text += *c;
      }
    } else if (GTK_IS_IMAGE(widget)) {
      const gchar* icon = nullptr;
      gtk_image_get_icon_name(GTK_IMAGE(widget), &icon, nullptr);
      if (icon && std::string(icon) == "dialog-error") {
        box.icon = widgets::MessageBoxIcon::kError;
      } else {
        ADD_FAILURE() << "an image that is not the error icon: " << (icon ? icon : "(none)");
      }
    } else if (GTK_IS_CONTAINER(widget) && !GTK_IS_BUTTON(widget)) {
      gtk_container_foreach(
          GTK_CONTAINER(widget),
          [](GtkWidget* child, gpointer out) { Read(child, *static_cast<ShownBox*>(out)); }, &box);
    }
  }

  // The box's buttons clicked, its keys pressed, its close box clicked (on X11 the window
  // manager's close message, as the close box sends it).
  class Hands : public contract::BoxHands {
   public:
    Hands(GtkUser& user, GtkDialog* dialog) : user_(user), dialog_(dialog) {}
    void ClickOk() override { ClickResponse(GTK_RESPONSE_OK); }
    void ClickCancel() override { ClickResponse(GTK_RESPONSE_CANCEL); }
    void PressEnter() override {
      user_.keys_expected_ = user_.keys_ + 2;
      user_.enter_release_pending_ = true;
      Key(XK_Return, true);
      XFlush(X());
    }
    void PressEscape() override {
      Key(XK_Escape, true);
      Key(XK_Escape, false);
      XFlush(X());
    }
    void ClickCloseBox() override {
      if (Wayland()) {
        user_.ClickCloseBox(GTK_WIDGET(dialog_));
      } else {
        user_.SendDelete(GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(dialog_))));
      }
    }

   private:
    void ClickResponse(GtkResponseType response) {
      GtkWidget* button = gtk_dialog_get_widget_for_response(dialog_, response);
      user_.ClickAt(button, gtk_widget_get_allocated_width(button) / 2,
                    gtk_widget_get_allocated_height(button) / 2);
    }

    GtkUser& user_;
    GtkDialog* dialog_;
  };

  void AnswerBox(GtkDialog* dialog) {
    ShownBox box;
    box.caption = gtk_window_get_title(GTK_WINDOW(dialog));
    Read(gtk_dialog_get_content_area(dialog), box);
    box.buttons = gtk_dialog_get_widget_for_response(dialog, GTK_RESPONSE_CANCEL)
                      ? widgets::MessageBoxButtons::kOkCancel
                      : widgets::MessageBoxButtons::kOk;
    Hands hands(*this, dialog);
    boxes_.Give(box, hands);
  }

  TestBackend backend_;
  // No window manager: the test gives the focus to what shows.
  const bool bare_ = [] {
    const char* desktop = g_getenv("QUILLET_DESKTOP");
    return !desktop || std::string(desktop) == "bare";
  }();
  bool box_to_focus_ = false;
  guint map_signal_ = 0;
  gulong map_hook_ = 0;
  contract::BoxAnswers boxes_;
  GtkDialog* box_ = nullptr;
  gint64 box_deadline_ = 0;
  guint answering_ = 0;
  // Events the program has handled.
  int keys_ = 0;
  int buttons_ = 0;
  int deletes_ = 0;
  // The Enter answering a box is down, its release not yet sent; the key events handled once
  // both are.
  bool enter_release_pending_ = false;
  int keys_expected_ = 0;
  // The user took the focus elsewhere on purpose.
  bool deactivated_ = false;
  Display* other_ = nullptr;
  Window other_window_ = 0;
  // On Wayland: the other program, started by the test.
  GPid other_program_ = 0;
};

}  // namespace

std::vector<ContractBackend> ContractBackends() {
  return {{"gtk", [] { return std::make_unique<GtkUser>(); }}};
}
