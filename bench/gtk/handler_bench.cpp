// quillet_gtk_handler_bench: the real program on the GTK backend, in this process, with its
// window shown and its loop running (built again with QUILLET_BENCH_DIRECT as
// quillet_direct_gtk_handler_bench, around the same window written directly on GTK,
// direct_window.cpp, its floor). From inside the loop it hands the window the events of a
// user's action as GDK delivers them (gtk_main_do_event) and times, with CLOCK_MONOTONIC:
//   value_confirm  Enter (press and release) in the CV value field,
//   box_click      a click (button press and release) on bit box 3,
//   address_confirm, cv17_confirm, cv18_confirm  Enter in each address field,
// from the first event to the end of the handlers (the events returned and the work they posted
// run), and on to the end of the frame that shows the outcome (the frame clock's after-paint:
// the window drawn and its drawing sent to the X server). It also counts the X requests sent in
// between (XNextRequest; cairo's drawing included), which are exact where times are noisy.
// Each operation alternates between two inputs so that every run changes what it shows, and
// each outcome is read back; the runs are apart by more than a frame interval, so that no frame
// waits for the previous one.
//
//   quillet_gtk_handler_bench [--reps N] [--raw] [--only NAME]
//
// One line per operation on stdout, tab-separated:
//   op  NAME  REPS  HANDLED_MEDIAN_US  MIN_US  MAX_US  PAINT_MEDIAN_US  FRAME_MEDIAN_US  X_REQUESTS
// (PAINT: from the end of the handlers to the end of the first frame drawn after them, which
// shows the outcome; FRAME: the whole, run by run; X_REQUESTS: the median per operation, up to
// that frame's end.) Before each run the window is left until no frame has come for 25 ms: the
// theme animates a check mark that changes for some 400 ms, and the next operation waits. Exit
// status 0 only if every outcome read back as expected and every operation was shown by a frame.
// After the operations, one more line: the process's peak and current RSS (/proc/self/status):
//   rss  PEAK_RSS_KIB  RSS_KIB
// The display has no window manager: the bench gives the window the focus, as one would.
#ifdef QUILLET_BENCH_DIRECT
// The same window written directly on GTK (direct_window.cpp): creates it, shows it and runs
// GTK's loop until it closes.
int RunDirectWindow();
#else
// Before Xlib, whose macros (KeyPress, FocusOut ...) would replace the layer's names.
#include "app/program.h"
#include "widgets/application.h"
#endif

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "operations.h"

namespace {

int g_reps = 200;
std::string g_only;
// With --raw, every run is printed too, as "sample NAME HANDLED_US PAINT_US X_REQUESTS" before
// its operation's line (bench/handlers pools the runs of several processes).
bool g_raw = false;
bool g_ok = true;

double NowUs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void Expect(bool condition, const char* what) {
  if (condition || !g_ok) return;
  std::fprintf(stderr, "unexpected result: %s\n", what);
  g_ok = false;
}

// Runs the loop until done() holds, for at most ms milliseconds; done() is asked after every
// event and at least every 2 ms.
template <class Done>
bool RunUntil(double ms, Done done) {
  const double until = NowUs() + ms * 1000;
  const guint tick = g_timeout_add(
      2, +[](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  while (!done() && NowUs() < until) g_main_context_iteration(nullptr, TRUE);
  g_source_remove(tick);
  return done();
}

struct Window {
  GtkWidget* main = nullptr;
  GtkWidget *edt_1 = nullptr, *edt_2 = nullptr, *edt_3 = nullptr, *edt_4 = nullptr;
  std::vector<GtkWidget*> bits;
  GdkFrameClock* clock = nullptr;
  Display* x = nullptr;
  // Every frame that painted: when it began (before-paint) and ended (after-paint), and the X
  // request it ended at.
  struct Frame {
    double begin_us = 0, end_us = 0;
    unsigned long end_request = 0;
  };
  std::vector<Frame> frames;
  int begun = 0;
  double last_begin_us = 0;
};
Window g_w;

void Collect(GtkWidget* widget, gpointer found) {
  auto* all = static_cast<std::vector<GtkWidget*>*>(found);
  all->push_back(widget);
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), Collect, found);
}

int TopOf(GtkWidget* widget) {
  int x = 0, y = 0;
  gtk_widget_translate_coordinates(widget, g_w.main, 0, 0, &x, &y);
  return y;
}

// The fields and boxes as a user sees them, top to bottom: the CV value field, then the three
// address fields; the boxes bit 0 first.
bool FindWindowParts() {
  std::vector<GtkWidget*> all, edits;
  Collect(g_w.main, &all);
  for (GtkWidget* w : all) {
    if (GTK_IS_ENTRY(w)) edits.push_back(w);
    if (GTK_IS_CHECK_BUTTON(w)) g_w.bits.push_back(w);
  }
  auto by_top = [](GtkWidget* a, GtkWidget* b) { return TopOf(a) < TopOf(b); };
  std::sort(edits.begin(), edits.end(), by_top);
  std::sort(g_w.bits.begin(), g_w.bits.end(), by_top);
  if (edits.size() != 4 || g_w.bits.size() != 8) return false;
  g_w.edt_4 = edits[0];
  g_w.edt_1 = edits[1];
  g_w.edt_2 = edits[2];
  g_w.edt_3 = edits[3];
  return true;
}

void OnBeforePaint(GdkFrameClock*, gpointer) {
  ++g_w.begun;
  g_w.last_begin_us = NowUs();
}

void OnAfterPaint(GdkFrameClock*, gpointer) {
  g_w.frames.push_back({g_w.last_begin_us, NowUs(), XNextRequest(g_w.x)});
}

std::string TextOf(GtkWidget* entry) {
  return gtk_entry_get_text(GTK_ENTRY(entry));
}

bench::Shown Read() {
  bench::Shown shown{TextOf(g_w.edt_1), TextOf(g_w.edt_2), TextOf(g_w.edt_3), TextOf(g_w.edt_4)};
  for (std::size_t i = 0; i < g_w.bits.size(); ++i) {
    if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(g_w.bits[i]))) shown.bits |= 1u << i;
  }
  return shown;
}

GdkDevice* Pointer() {
  return gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
}
GdkDevice* Keyboard() {
  return gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default()));
}

void Deliver(GdkEvent* event) {
  gtk_main_do_event(event);
  gdk_event_free(event);
}

// A key event of Return on the main window, as the X server would send it to the focused
// window: its key code, no modifiers.
void SendReturn(GdkEventType type) {
  static guint16 keycode = [] {
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    guint16 code = 36;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()),
                                          GDK_KEY_Return, &keys, &count) &&
        count > 0) {
      code = static_cast<guint16>(keys[0].keycode);
    }
    g_free(keys);
    return code;
  }();
  GdkEvent* event = gdk_event_new(type);
  event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(g_w.main)));
  event->key.send_event = FALSE;
  event->key.time = GDK_CURRENT_TIME;
  event->key.keyval = GDK_KEY_Return;
  event->key.hardware_keycode = keycode;
  gdk_event_set_device(event, Keyboard());
  Deliver(event);
}

void PressEnter() {
  SendReturn(GDK_KEY_PRESS);
  SendReturn(GDK_KEY_RELEASE);
}

// A press or release of the primary button in the middle of a box, on the button's input
// window, where the X server would send it.
void SendButton(GtkWidget* box, GdkEventType type) {
  GdkWindow* window = gtk_button_get_event_window(GTK_BUTTON(box));
  const int width = gdk_window_get_width(window);
  const int height = gdk_window_get_height(window);
  int root_x = 0, root_y = 0;
  gdk_window_get_root_coords(window, width / 2, height / 2, &root_x, &root_y);
  GdkEvent* event = gdk_event_new(type);
  event->button.window = GDK_WINDOW(g_object_ref(window));
  event->button.time = GDK_CURRENT_TIME;
  event->button.x = width / 2;
  event->button.y = height / 2;
  event->button.x_root = root_x;
  event->button.y_root = root_y;
  event->button.button = GDK_BUTTON_PRIMARY;
  event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
  gdk_event_set_device(event, Pointer());
  Deliver(event);
}

void Click(GtkWidget* box) {
  SendButton(box, GDK_BUTTON_PRESS);
  SendButton(box, GDK_BUTTON_RELEASE);
}

// Runs the loop until no frame has begun for a frame interval and a half: what the last
// operation started (the theme's transitions of a check mark) has played out, and the next
// frame is not held back by the frame clock.
void Settle() {
  RunUntil(2000, [] { return NowUs() - g_w.last_begin_us > 25000; });
}

struct Sample {
  std::vector<double> handled_us, paint_us, frame_us, requests;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

void Report(const char* name, const Sample& s) {
  if (g_raw) {
    for (std::size_t i = 0; i < s.handled_us.size(); ++i) {
      std::printf("sample\t%s\t%.2f\t%.2f\t%.0f\n", name, s.handled_us[i], s.paint_us[i],
                  s.requests[i]);
    }
  }
  const auto [lo, hi] = std::minmax_element(s.handled_us.begin(), s.handled_us.end());
  std::printf("op\t%s\t%zu\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.0f\n", name, s.handled_us.size(),
              Median(s.handled_us), *lo, *hi, Median(s.paint_us), Median(s.frame_us),
              Median(s.requests));
  std::fflush(stdout);
}

// One run of an operation: from its first event to the end of the frame that shows it; false
// when no frame came. Not inlined: bench/profile counts the instructions inside it (callgrind's
// --toggle-collect), the run's own work and nothing of the waits between runs.
[[gnu::noinline]] bool MeasuredRun(const std::function<void()>& operation, double& start,
                                   double& handled) {
  const std::size_t before = g_w.frames.size();
  const int begun = g_w.begun;
  start = NowUs();
  operation();
  // The work the handlers posted runs at a higher priority than drawing, before any frame.
  while (g_w.begun == begun && g_main_context_pending(nullptr)) {
    g_main_context_iteration(nullptr, FALSE);
  }
  handled = g_w.begun == begun ? NowUs() : g_w.last_begin_us;
  return RunUntil(1000, [&] { return g_w.frames.size() != before; });
}

template <class Setup, class Operation, class Check>
void Time(const char* name, Setup setup, Operation operation, Check check) {
  if (!g_only.empty() && g_only != name) return;
  Sample s;
  for (int i = 0; i < g_reps && g_ok; ++i) {
    setup(i);
    Settle();
    const std::size_t before = g_w.frames.size();
    const unsigned long request = XNextRequest(g_w.x);
    double start = 0, handled = 0;
    if (!MeasuredRun([&] { operation(i); }, start, handled)) {
      Expect(false, "no frame showed the operation");
      break;
    }
    const auto& shown = g_w.frames[before];
    s.handled_us.push_back(handled - start);
    s.paint_us.push_back(shown.end_us - handled);
    s.frame_us.push_back(shown.end_us - start);
    s.requests.push_back(static_cast<double>(shown.end_request - request));
    check(i);
  }
  if (!s.handled_us.empty()) Report(name, s);
}

// Confirms the operation's entries in its field, alternately; each outcome is read back.
void TimeConfirm(const bench::Confirm& operation) {
  GtkWidget* field = bench::FieldOf(g_w, operation.field);
  Time(
      operation.name,
      [&](int i) {
        // The focus first, and what leaving the field before posted run: that confirms the
        // field left, and an address field's confirm rewrites the other two.
        if (!gtk_widget_has_focus(field)) {
          gtk_widget_grab_focus(field);
          while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
        }
        gtk_entry_set_text(GTK_ENTRY(field), operation.entries[i % 2]);
      },
      [&](int) { PressEnter(); },
      [&](int i) {
        const bench::Shown shown = Read();
        if (!bench::ShowsConfirmed(operation, operation.entries[i % 2], shown)) {
          std::fprintf(stderr, "%s, run %d: the window shows %s %s %s %s %02x\n", operation.name, i,
                       shown.value.c_str(), shown.address.c_str(), shown.cv17.c_str(),
                       shown.cv18.c_str(), shown.bits);
          Expect(false, operation.name);
        }
      });
}

void RunBenchmarks() {
  TimeConfirm(bench::kValueConfirm);

  GtkWidget* box = g_w.bits[bench::kClickedBit];
  const bool was_set = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(box)) != FALSE;
  Time(
      bench::kBoxClick, [&](int) {}, [&](int) { Click(box); },
      [&](int i) {
        const bool set = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(box)) != FALSE;
        Expect(set == (was_set == (i % 2 == 1)) && bench::ShowsClicked(set, Read()),
               bench::kBoxClick);
      });

  TimeConfirm(bench::kAddressConfirm);
  TimeConfirm(bench::kCV17Confirm);
  TimeConfirm(bench::kCV18Confirm);
}

void PrintRss() {
  unsigned long peak = 0;
  unsigned long rss = 0;
  if (FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
      std::sscanf(line, "VmHWM: %lu", &peak);
      std::sscanf(line, "VmRSS: %lu", &rss);
    }
    std::fclose(status);
  }
  std::printf("rss\t%lu\t%lu\n", peak, rss);
}

GtkWidget* MainWindow() {
  GtkWidget* found = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l; l = l->next) {
    GtkWidget* w = GTK_WIDGET(l->data);
    if (gtk_widget_get_mapped(w) && gtk_window_get_transient_for(GTK_WINDOW(w)) == nullptr &&
        gtk_window_get_window_type(GTK_WINDOW(w)) == GTK_WINDOW_TOPLEVEL) {
      found = w;
    }
  }
  g_list_free(all);
  return found;
}

// Polled until the main window is mapped and active; then the benchmarks run, and the window
// is closed.
gboolean Start(gpointer) {
  static int polls = 0;
  static bool focus_given = false;
  GtkWidget* main = MainWindow();
  if (main && !focus_given && gdk_window_is_viewable(gtk_widget_get_window(main))) {
    focus_given = true;
    Display* x = GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(main));
    XSetInputFocus(x, GDK_WINDOW_XID(gtk_widget_get_window(main)), RevertToParent, CurrentTime);
  }
  if (!main || !gtk_window_is_active(GTK_WINDOW(main))) {
    if (++polls < 1000) return G_SOURCE_CONTINUE;
    std::fprintf(stderr, "the main window did not show and become active\n");
    g_ok = false;
    std::exit(1);
  }
  g_w.main = main;
  g_w.x = GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(main));
  g_w.clock = gtk_widget_get_frame_clock(main);
  g_signal_connect(g_w.clock, "before-paint", G_CALLBACK(OnBeforePaint), nullptr);
  g_signal_connect(g_w.clock, "after-paint", G_CALLBACK(OnAfterPaint), nullptr);
  if (!FindWindowParts()) {
    std::fprintf(stderr, "the window does not have 4 fields and 8 boxes\n");
    g_ok = false;
  } else {
    RunBenchmarks();
    PrintRss();
  }
  gtk_window_close(GTK_WINDOW(main));
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) g_only = argv[++i];
    if (std::strcmp(argv[i], "--raw") == 0) g_raw = true;
    if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) {
      g_reps = std::max(1, std::atoi(argv[++i]));
    }
  }
  g_timeout_add(10, Start, nullptr);
#ifdef QUILLET_BENCH_DIRECT
  RunDirectWindow();
#else
  auto backend = widgets::CreateNativeBackend();
  widgets::Application application(*backend);
  StartQuillet(application);
  application.Run();
#endif
  return g_ok ? 0 : 1;
}
