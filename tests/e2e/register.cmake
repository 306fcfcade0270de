# The tiers that run the x86_64 Windows build (the win64-test preset, in QUILLET_WIN64_DIR)
# under wine, each on a display and in a prefix of its own (run-under-wine). Included from
# tests/CMakeLists.txt. Always registered: a tier whose programs that build has not made, or
# whose tools are not installed, reports Skipped when it runs, so the order in which the
# presets are built does not matter.
if(NOT QUILLET_WIN64_DIR)
  set(QUILLET_WIN64_DIR "${PROJECT_SOURCE_DIR}/build/win64-test")
endif()
set(quillet_wine_tools wine wineserver wineboot Xvfb)
set(quillet_win64_hint "build the win64-test preset")

# widgets.win32: the toolkit layer's contract (tests/widgets/contract_test.cpp) on the Win32
# backend. About 25 s, most of it booting the prefix.
set(quillet_win32_contract "${QUILLET_WIN64_DIR}/tests/win32/widgets_win32_test.exe")
quillet_add_tier(widgets.win32 LABELS widgets wine TIMEOUT 600
  PROGRAMS ${quillet_wine_tools} FILES "${quillet_win32_contract}" HINT "${quillet_win64_hint}"
  COMMAND "${CMAKE_CURRENT_LIST_DIR}/run-under-wine" --alone "${quillet_win32_contract}")

# e2e.wine: the real quillet.exe, driven by quillet_e2e_driver.exe with real input. Ten
# thousand confirmations take about two minutes under wine: e2e.wine_leaks, a run of their own.
# One run takes a minute or two; the runner's own stage limits end well before the timeout.
set(QUILLET_E2E_PROGRAM "${QUILLET_WIN64_DIR}/src/app/quillet.exe")
set(QUILLET_E2E_DRIVER "${QUILLET_WIN64_DIR}/tests/e2e/quillet_e2e_driver.exe")
quillet_add_tier(e2e.wine LABELS e2e wine TIMEOUT 600
  PROGRAMS ${quillet_wine_tools}
  FILES "${QUILLET_E2E_PROGRAM}" "${QUILLET_E2E_DRIVER}" HINT "${quillet_win64_hint}"
  COMMAND "${CMAKE_CURRENT_LIST_DIR}/run-under-wine"
          --artifacts "${CMAKE_CURRENT_BINARY_DIR}/e2e-artifacts"
          "${QUILLET_E2E_DRIVER}" "${QUILLET_E2E_PROGRAM}" --exclude LeaveNoObjectsBehind)
quillet_add_tier(e2e.wine_leaks LABELS e2e wine TIMEOUT 600
  PROGRAMS ${quillet_wine_tools}
  FILES "${QUILLET_E2E_PROGRAM}" "${QUILLET_E2E_DRIVER}" HINT "${quillet_win64_hint}"
  COMMAND "${CMAKE_CURRENT_LIST_DIR}/run-under-wine"
          --artifacts "${CMAKE_CURRENT_BINARY_DIR}/e2e-artifacts"
          "${QUILLET_E2E_DRIVER}" "${QUILLET_E2E_PROGRAM}" --filter LeaveNoObjectsBehind)
