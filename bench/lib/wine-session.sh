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
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/support/wine-prefix"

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
  local start=$SECONDS
  quillet_wine_prefix_start "$bench_work" 180 || exit 2
  bench_log "display $DISPLAY, prefix ready in $((SECONDS - start)) s"
  export QUILLET_BENCH_SESSION=$WINEPREFIX
}

bench_wine_cleanup() {
  local status=$?
  trap - EXIT INT TERM
  [[ -n ${bench_work-} ]] && quillet_wine_prefix_stop "$bench_work"
  quillet_display_stop
  [[ -n ${bench_work-} ]] && rm -rf "$bench_work"
  exit "$status"
}

# A Linux path as wine's Z: drive sees it.
bench_to_windows() { printf 'Z:%s' "${1//\//\\}"; }
