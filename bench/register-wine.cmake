# bench.wine: one short run of every benchmark (bench/run-all --smoke: one start-up round of
# each program and floor, the server requests of one round and one run of two operations, a
# few handler runs on Win32 and GTK, the size, the web page on its three networks), checking that each part ran and
# added its figures to the summary (bench/run-all fails otherwise); asserts no speed.
# Always registered: it reports Skipped when it runs before the Windows builds have made the
# programs it measures.
if(NOT QUILLET_WIN64_DIR)
  set(QUILLET_WIN64_DIR "${PROJECT_SOURCE_DIR}/build/win64-test")
endif()
if(NOT QUILLET_WIN32_DIR)
  set(QUILLET_WIN32_DIR "${PROJECT_SOURCE_DIR}/build/win32-release")
endif()
if(NOT QUILLET_WEB_DIR)
  set(QUILLET_WEB_DIR "${PROJECT_SOURCE_DIR}/build/web")
endif()
set(QUILLET_BENCH_WIN64 "${QUILLET_WIN64_DIR}/bench")
if(TARGET headless_bench)
  quillet_add_tier(bench.wine LABELS bench wine TIMEOUT 900
    PROGRAMS wine wineserver wineboot Xvfb chromium
    FILES "${QUILLET_WIN64_DIR}/src/app/quillet.exe"
          "${QUILLET_BENCH_WIN64}/quillet_startup_launcher.exe"
          "${QUILLET_BENCH_WIN64}/quillet_bare_win32.exe"
          "${QUILLET_BENCH_WIN64}/quillet_direct_win32.exe"
          "${QUILLET_BENCH_WIN64}/quillet_handler_bench.exe"
          "${QUILLET_BENCH_WIN64}/quillet_direct_handler_bench.exe"
          "${QUILLET_WIN32_DIR}/src/app/quillet.exe"
          "${QUILLET_WEB_DIR}/sw.js"
    HINT "build the win64-test, win32-release and web presets"
    COMMAND "${CMAKE_CURRENT_LIST_DIR}/run-all" --smoke --win64 "${QUILLET_WIN64_DIR}"
            --win32 "${QUILLET_WIN32_DIR}" --web "${QUILLET_WEB_DIR}" --linux "${PROJECT_BINARY_DIR}")
else()
  quillet_add_tier(bench.wine LABELS bench wine
    SKIP "it compares with the headless bench, which needs Google Benchmark (libbenchmark-dev)")
endif()

# bench.profile: bench/profile once (bench/check-profile: one round of each part), checking that
# it ran to its end and printed every section with its figures; asserts no speed.
if(TARGET headless_bench)
  quillet_add_tier(bench.profile LABELS bench wine TIMEOUT 600
    PROGRAMS wine wineserver wineboot Xvfb valgrind perf x86_64-w64-mingw32-strip
    FILES "${QUILLET_WIN64_DIR}/src/app/quillet.exe"
          "${QUILLET_BENCH_WIN64}/quillet_startup_launcher.exe"
          "${QUILLET_BENCH_WIN64}/quillet_bare_win32.exe"
          "${QUILLET_BENCH_WIN64}/quillet_direct_win32.exe"
          "${QUILLET_BENCH_WIN64}/quillet_startup_phases.exe"
          "${QUILLET_BENCH_WIN64}/quillet_direct_phases.exe"
          "${QUILLET_BENCH_WIN64}/quillet_bare_phases.exe"
          "${QUILLET_BENCH_WIN64}/quillet_handler_bench.exe"
          "${QUILLET_BENCH_WIN64}/quillet_direct_handler_bench.exe"
    HINT "build the win64-test preset"
    COMMAND python3 "${CMAKE_CURRENT_LIST_DIR}/check-profile" --win64 "${QUILLET_WIN64_DIR}"
            --linux "${PROJECT_BINARY_DIR}")
else()
  quillet_add_tier(bench.profile LABELS bench wine
    SKIP "it profiles the headless bench, which needs Google Benchmark (libbenchmark-dev)")
endif()
