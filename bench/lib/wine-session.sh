# Sourced by the bench scripts: one virtual display and one booted wine prefix for every
# Windows run of a benchmark session, the same conditions as the end-to-end tier
# (tests/e2e/run-under-wine): Xvfb 1280x1024x24, a fresh win64 prefix, no Mono or Gecko,
# X11 Driver Managed=N and Decorated=N (no window manager; wine draws the frame itself).
#
# bench_wine_session starts them unless QUILLET_BENCH_SESSION is set already (run-all starts
# one session for all its parts); bench_display starts only the display (for GTK), unless
# QUILLET_BENCH_DISPLAY is set. Whatever was started is removed on exit.

bench_log() { printf '%s: %s\n' "$(basename "$0")" "$*" >&2; }

# The display: the tests' own launcher (tests/support/with-display), sourced.
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/support/with-display"

bench_display() {
  if [[ -n ${QUILLET_BENCH_DISPLAY-} ]]; then return 0; fi
  bench_work=$(mktemp -d "${TMPDIR:-/tmp}/quillet-bench.XXXXXX")
  trap bench_wine_cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  quillet_display_start "$bench_work" || exit 2
  export QUILLET_BENCH_DISPLAY=$DISPLAY
}

bench_wine_session() {
  if [[ -n ${QUILLET_BENCH_SESSION-} ]]; then return 0; fi
  local tool
  for tool in wine wineserver wineboot timeout; do
    command -v "$tool" >/dev/null || { bench_log "$tool is not installed"; exit 2; }
  done
  bench_display
  if [[ -z ${bench_work-} ]]; then  # the display came from the calling script
    bench_work=$(mktemp -d "${TMPDIR:-/tmp}/quillet-bench.XXXXXX")
    trap bench_wine_cleanup EXIT
  fi
  export WINEPREFIX=$bench_work/prefix WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES="mscoree=;mshtml="
  unset WINELOADER WINESERVER

  local start=$SECONDS
  if ! timeout -k 10 180 wineboot -i >"$bench_work/boot.log" 2>&1; then
    bench_log "wineboot failed:"
    tail -n 30 "$bench_work/boot.log" >&2
    exit 2
  fi
  local value
  for value in Managed Decorated; do
    timeout -k 5 30 wine reg add 'HKCU\Software\Wine\X11 Driver' /v "$value" /t REG_SZ /d N /f \
      >>"$bench_work/boot.log" 2>&1 || { bench_log "could not set X11 Driver\\$value"; exit 2; }
  done
  # The registry is written back by wineserver; wait until the prefix is idle, so that the
  # first measured start does not meet the boot's last work.
  timeout -k 5 60 wineserver -w || true
  bench_log "display $DISPLAY, prefix ready in $((SECONDS - start)) s"
  export QUILLET_BENCH_SESSION=$WINEPREFIX
}

bench_wine_cleanup() {
  local status=$?
  trap - EXIT INT TERM
  if [[ -n ${bench_work-} && -d $bench_work/prefix ]]; then
    WINEPREFIX=$bench_work/prefix timeout 20 wineserver -k 2>/dev/null || true
    WINEPREFIX=$bench_work/prefix timeout 20 wineserver -w 2>/dev/null || true
  fi
  quillet_display_stop
  [[ -n ${bench_work-} ]] && rm -rf "$bench_work"
  exit "$status"
}

# A Linux path as wine's Z: drive sees it.
bench_to_windows() { printf 'Z:%s' "${1//\//\\}"; }
