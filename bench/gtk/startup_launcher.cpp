// quillet_gtk_startup_launcher: the X11 counterpart of bench/win32/startup_launcher.cpp, for
// programs on GTK 3. Starts programs in turn (A B A B ...) and times each, with CLOCK_MONOTONIC,
// from just before fork to its top-level window being mapped and then answering a _NET_WM_PING
// (GDK answers from its main loop, as the Win32 program answers WM_NULL); then leaves it idle for
// a second, reads the peak RSS (what GDK sets up once the window shows, OpenGL where it is not
// kept from it, comes within that second) and closes the window with WM_DELETE_WINDOW. Each
// program starts as the first GTK program on the display would (GDK_VISUALS removed).
//
//   quillet_gtk_startup_launcher [--runs N] [--warmup N] [--modules] LABEL=PATH ...
//
// Prints the same lines as the Win32 launcher:
//   run  ROUND  LABEL  INPUT_IDLE_MS  SHOWN_MS  READY_MS  PEAK_RSS_KIB  RSS_KIB  MODULES  CLOSE_MS
// with INPUT_IDLE_MS -1 (X11 has no such signal). SHOWN_MS: the MapNotify of a top-level window
// whose _NET_WM_PID is the child's; READY_MS: the ping came back. PEAK_RSS_KIB, RSS_KIB: VmHWM
// and VmRSS of /proc/PID/status a second after that; MODULES: shared objects mapped then
// (/proc/PID/maps).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kLaunchLimitMs = 30000;
constexpr double kCloseLimitMs = 10000;
constexpr double kIdleMs = 1000;

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Program {
  std::string label;
  std::string path;
};

struct Run {
  double shown_ms = 0, ready_ms = 0, close_ms = 0;
  unsigned long peak_kib = 0, rss_kib = 0;
  std::set<std::string> modules;
};

class X {
 public:
  X() : display_(XOpenDisplay(nullptr)) {
    if (!display_) return;
    root_ = DefaultRootWindow(display_);
    XSelectInput(display_, root_, SubstructureNotifyMask);
    pid_atom_ = XInternAtom(display_, "_NET_WM_PID", False);
    protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    ping_ = XInternAtom(display_, "_NET_WM_PING", False);
    delete_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  }
  ~X() {
    if (display_) XCloseDisplay(display_);
  }
  bool Ok() const { return display_ != nullptr; }

  // Waits up to until_ms for the next event; false on time-out.
  bool Next(XEvent& event, double until_ms) {
    while (!XPending(display_)) {
      const double left = until_ms - NowMs();
      if (left <= 0) return false;
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(left) + 1);
    }
    XNextEvent(display_, &event);
    return true;
  }

  long PidOf(Window w) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display_, w, pid_atom_, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data && count == 1 && format == 32) {
      pid = *reinterpret_cast<long*>(data);
    }
    if (data) XFree(data);
    return pid;
  }

  void SendProtocol(Window w, Atom protocol) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = protocols_;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(protocol);
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = static_cast<long>(w);
    XSendEvent(display_, w, False, NoEventMask, &event);
    XFlush(display_);
  }

  bool IsPingReply(const XEvent& event, Window w) const {
    return event.type == ClientMessage && event.xclient.message_type == protocols_ &&
           static_cast<Atom>(event.xclient.data.l[0]) == ping_ &&
           static_cast<Window>(event.xclient.data.l[2]) == w;
  }

  // GDK keeps what it found of the display's OpenGL visuals on the root window for the programs
  // after it; only the first GTK program of a session looks (and loads OpenGL for it). Each
  // program is measured as that first one.
  void ForgetVisuals() {
    XDeleteProperty(display_, root_, XInternAtom(display_, "GDK_VISUALS", False));
    XSync(display_, False);
  }

  Atom Ping() const { return ping_; }
  Atom Delete() const { return delete_; }

 private:
  Display* display_;
  Window root_ = 0;
  Atom pid_atom_ = 0, protocols_ = 0, ping_ = 0, delete_ = 0;
};

void ReadStatus(pid_t pid, Run& run) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    std::istringstream in(line);
    std::string key;
    unsigned long kib = 0;
    in >> key >> kib;
    if (key == "VmHWM:") run.peak_kib = kib;
    if (key == "VmRSS:") run.rss_kib = kib;
  }
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  while (std::getline(maps, line)) {
    const auto slash = line.find('/');
    if (slash != std::string::npos && line.find(".so", slash) != std::string::npos) {
      run.modules.insert(line.substr(slash));
    }
  }
}

// Reaps the child; true once it has ended (or had been reaped before), false at until_ms.
bool Exited(pid_t pid, bool& reaped, double until_ms) {
  while (!reaped) {
    int status = 0;
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid || (got < 0 && errno == ECHILD)) reaped = true;
    if (reaped || NowMs() > until_ms) break;
    usleep(500);
  }
  return reaped;
}

bool Measure(X& x, const Program& program, Run& run) {
  x.ForgetVisuals();
  const double start = NowMs();
  const pid_t pid = fork();
  if (pid == 0) {
    execl(program.path.c_str(), program.path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) return false;
  bool reaped = false;

  Window window = 0;
  XEvent event;
  while (!window && x.Next(event, start + kLaunchLimitMs)) {
    if (event.type == MapNotify && x.PidOf(event.xmap.window) == pid) window = event.xmap.window;
  }
  run.shown_ms = NowMs() - start;
  bool ok = window != 0;
  if (ok) {
    x.SendProtocol(window, x.Ping());
    ok = false;
    while (!ok && x.Next(event, start + kLaunchLimitMs)) ok = x.IsPingReply(event, window);
  }
  run.ready_ms = NowMs() - start;
  if (!ok) std::fprintf(stderr, "%s: no window answered\n", program.label.c_str());
  if (ok) {
    const double idle_until = NowMs() + kIdleMs;
    while (x.Next(event, idle_until)) {
    }
    ReadStatus(pid, run);
    const double close_start = NowMs();
    x.SendProtocol(window, x.Delete());
    ok = Exited(pid, reaped, close_start + kCloseLimitMs);
    run.close_ms = NowMs() - close_start;
    if (!ok) std::fprintf(stderr, "%s: did not end on WM_DELETE_WINDOW\n", program.label.c_str());
  }
  // Only a child not yet reaped is killed: its pid is still ours.
  if (!Exited(pid, reaped, NowMs())) {
    kill(pid, SIGKILL);
    Exited(pid, reaped, NowMs() + kCloseLimitMs);
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 10;
  int warmup = 1;
  bool list_modules = false;
  std::vector<Program> programs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (arg == "--warmup" && i + 1 < argc) {
      warmup = std::atoi(argv[++i]);
    } else if (arg == "--modules") {
      list_modules = true;
    } else if (const auto eq = arg.find('='); eq != std::string::npos && eq > 0) {
      programs.push_back({arg.substr(0, eq), arg.substr(eq + 1)});
    } else {
      std::fprintf(stderr, "usage: %s [--runs N] [--warmup N] [--modules] LABEL=PATH...\n",
                   argv[0]);
      return 2;
    }
  }
  X x;
  if (!x.Ok()) {
    std::fprintf(stderr, "cannot open the display\n");
    return 2;
  }
  std::vector<bool> listed(programs.size(), false);
  bool all_ok = true;
  for (int round = -warmup; round < runs; ++round) {
    for (std::size_t p = 0; p < programs.size(); ++p) {
      Run run;
      const bool ok = Measure(x, programs[p], run);
      all_ok = all_ok && ok;
      if (round < 0) continue;
      std::printf("run\t%d\t%s\t-1\t%.3f\t%.3f\t%lu\t%lu\t%zu\t%.3f\t%s\n", round,
                  programs[p].label.c_str(), run.shown_ms, run.ready_ms, run.peak_kib, run.rss_kib,
                  run.modules.size(), run.close_ms, ok ? "ok" : "failed");
      if (list_modules && ok && !listed[p]) {
        listed[p] = true;
        for (const std::string& m : run.modules) {
          std::printf("module\t%s\t%s\n", programs[p].label.c_str(), m.c_str());
        }
      }
      std::fflush(stdout);
    }
  }
  return all_ok ? 0 : 1;
}
