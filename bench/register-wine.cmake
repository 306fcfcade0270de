# bench.wine: one short run of every benchmark (bench/run-all --smoke: one start-up round of
# each program and floor, the server requests of one round and one run of two operations, a
# few handler runs on Win32 and GTK, the size), checking that each part ran and printed its
# figures; asserts no speed.
# Registered when the win64-test build holds the program and the bench programs (build it
# before configuring the native build, as for e2e.wine).
set(QUILLET_BENCH_WIN64 "${QUILLET_WIN64_DIR}/bench")
if(QUILLET_WIN64_DIR AND EXISTS "${QUILLET_WIN64_DIR}/src/app/quillet.exe"
   AND EXISTS "${QUILLET_BENCH_WIN64}/quillet_startup_launcher.exe"
   AND EXISTS "${QUILLET_BENCH_WIN64}/quillet_bare_win32.exe"
   AND EXISTS "${QUILLET_BENCH_WIN64}/quillet_direct_win32.exe"
   AND EXISTS "${QUILLET_BENCH_WIN64}/quillet_handler_bench.exe"
   AND EXISTS "${QUILLET_BENCH_WIN64}/quillet_direct_handler_bench.exe")
  add_test(NAME bench.wine
           COMMAND "${CMAKE_CURRENT_LIST_DIR}/run-all" --smoke --win64 "${QUILLET_WIN64_DIR}"
                   --win32 "${QUILLET_WIN32_DIR}" --linux "${PROJECT_BINARY_DIR}")
  set_tests_properties(bench.wine PROPERTIES TIMEOUT 600)
else()
  message(STATUS "bench.wine not registered: build the win64-test preset first")
endif()
