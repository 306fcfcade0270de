# Sourced by scripts/run and scripts/test: installs the Debian packages named, when missing.
# Needs root (or sudo) only when something is missing.

quillet_install() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  # Other sessions may be running apt: wait for its lock rather than fail.
  local wait_for_lock=(-o DPkg::Lock::Timeout=600)
  # A package of another architecture (wine32:i386) needs that architecture in dpkg first.
  local arch
  for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/^[^:]*://p' | sort -u); do
    dpkg --print-foreign-architectures | grep -qx "$arch" ||
      "${sudo[@]}" dpkg --add-architecture "$arch"
  done
  "${sudo[@]}" apt-get "${wait_for_lock[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${wait_for_lock[@]}" install -y -qq \
    --no-install-recommends "${missing[@]}"
}

# The native Linux program alone (scripts/run): the native toolchain and GTK 3 through
# pkg-config, with the theme's icons and a font. No SVG loader: the check marks are the PNG ones
# built into GTK (src/widgets/gtk/check_box.cpp), the error box's icon a PNG of the icon theme.
# Nothing here is only for the tests; package.run_build checks that the program builds without
# them.
QUILLET_RUN_PACKAGES=(cmake g++ make python3 pkg-config libgtk-3-dev adwaita-icon-theme
  fonts-dejavu-core)
# The program as a web page (scripts/run --web): Debian's Emscripten (which brings node-acorn,
# the parser its JavaScript optimiser needs) and the build tools; Python serves the page.
QUILLET_WEB_RUN_PACKAGES=(cmake make python3 emscripten)
# What every build needs: that, the formatter, and both MinGW-w64 cross compilers.
QUILLET_BUILD_PACKAGES=("${QUILLET_RUN_PACKAGES[@]}" clang-format g++-mingw-w64-i686
  g++-mingw-w64-x86-64 binutils-mingw-w64-i686 binutils-mingw-w64-x86-64)
# Running the Windows build here: Wine (64-bit) with its fonts. The shipped program is 32-bit:
# where this kernel executes 32-bit programs, 32-bit Wine too, for the tiers that run it. Not
# elsewhere: with wine32 installed, the `wine` command starts every program through the 32-bit
# loader, and on a kernel without 32-bit support the 64-bit tiers would fail with it.
QUILLET_WINE_PACKAGES=(wine64 wine fonts-wine)
if "$(dirname "${BASH_SOURCE[0]}")/../tests/support/runs-32bit"; then
  QUILLET_WINE_PACKAGES+=(wine32:i386)
fi
# The tests: GoogleTest, and a virtual X display for the real window.
QUILLET_TEST_PACKAGES=(libgtest-dev libgmock-dev xvfb)
# Fuzzing the conversion (clang with libFuzzer) and the memory check of the headless tests.
QUILLET_TEST_PACKAGES+=(clang libclang-rt-14-dev valgrind)
# The benchmarks (bench/): Google Benchmark for the headless handlers.
QUILLET_TEST_PACKAGES+=(libbenchmark-dev)
# Profiling the benchmarks (bench/profile, and its one round in the tests, bench.profile): perf
# for the native build.
QUILLET_BENCH_PACKAGES=(linux-perf)
QUILLET_TEST_PACKAGES+=("${QUILLET_BENCH_PACKAGES[@]}")
# The GTK tiers: input through the X server (XTest, xdotool), the clipboard (xclip), window
# properties (xprop), and a D-Bus session with the accessibility bus, read from Python (pyatspi);
# the window manager's messages and the screen's pixels through Xlib from Python (python3-xlib).
QUILLET_TEST_PACKAGES+=(libxtst-dev xdotool xclip x11-utils dbus-daemon at-spi2-core python3-pyatspi
  python3-xlib)
# The GTK tiers' other desktops (tests/support/desktop): a window manager (Openbox), and a
# Wayland compositor nested in the X display (Weston, its debug client for the scene) with the
# Wayland clipboard's tools.
QUILLET_TEST_PACKAGES+=(openbox weston wl-clipboard)
# GNOME's compositor and window manager for the GTK tiers' GNOME desktops (*.mutter nested in the
# X display, *.mutter-x11 on it): what the Debian package's users on GNOME run. Its readiness is
# seen by Weston's client that lists a compositor's outputs (weston-info, in weston).
QUILLET_TEST_PACKAGES+=(mutter)
# KDE's compositor for the kwin tiers (tests/support/desktop): KWin nested in the X display as a
# Wayland compositor (kwin-wayland) and as the X11 window manager of KDE's session on X11
# (kwin-x11), with the Breeze title bars that KWin draws for GTK's windows (kwin-style-breeze:
# without a decoration plugin KWin draws none, and there is no close box to click).
QUILLET_TEST_PACKAGES+=(kwin-wayland kwin-x11 kwin-style-breeze)
# The desktop's text scale for the GTK tiers: an XSETTINGS daemon, and X resources (xrdb); the
# keyboard map (xmodmap) for the characters that the random sessions type.
QUILLET_TEST_PACKAGES+=(xsettingsd x11-xserver-utils)
# The web tiers: the page's build, GoogleTest's sources for the contract test built with emcc,
# the three browser engines (headless Chromium; headless Firefox ESR; WebKitGTK's MiniBrowser
# under its WebDriver, on the virtual display), and a WebSocket client for Debian's Python
# (python3-websocket), for the DevTools protocol and WebDriver BiDi; PIL (python3-pil) to read
# the page's screenshots.
QUILLET_TEST_PACKAGES+=("${QUILLET_WEB_RUN_PACKAGES[@]}" googletest chromium firefox-esr
  webkit2gtk-driver python3-websocket python3-pil)
# The release (scripts/release): the Debian package's dependencies (dpkg-shlibdeps, which
# CPack finds ELF files for with file), the Windows installer (wixl) and the portable ZIP.
QUILLET_RELEASE_PACKAGES=(dpkg-dev file wixl zip)
# The package tiers (package.*): the release's tools, and the checks of what they make: the
# desktop entry and AppStream validators, lintian, the MSI's tables (msitools) and the ZIP.
QUILLET_TEST_PACKAGES+=("${QUILLET_RELEASE_PACKAGES[@]}" desktop-file-utils appstream lintian
  msitools unzip)
# The inspection of the release exe (tests/inspect): its PE image read with pefile.
QUILLET_TEST_PACKAGES+=(python3-pefile)
