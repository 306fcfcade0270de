# widgets.win32: the toolkit layer's contract (tests/widgets/contract_test.cpp) on the Win32
# backend, the x86_64 build's widgets_win32_test.exe under wine. Always registered: skipped, with
# the reason, when that build has not made it.
add_test(NAME widgets.win32
         COMMAND "${CMAKE_CURRENT_LIST_DIR}/run-under-wine" --skip-missing --alone
                 "${QUILLET_WIN64_DIR}/tests/win32/widgets_win32_test.exe")
# About 25 s, most of it booting the prefix.
set_tests_properties(widgets.win32 PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)

# The end-to-end tier for the native build: the x86_64 Windows build's quillet.exe, driven under
# wine by quillet_e2e_driver.exe. Included from tests/CMakeLists.txt; registers e2e.wine when the
# build in QUILLET_WIN64_DIR has both the program and the driver (so build win64-test before
# configuring the native build).
set(QUILLET_E2E_PROGRAM "${QUILLET_WIN64_DIR}/src/app/quillet.exe")
set(QUILLET_E2E_DRIVER "${QUILLET_WIN64_DIR}/tests/e2e/quillet_e2e_driver.exe")
if(QUILLET_WIN64_DIR AND EXISTS "${QUILLET_E2E_PROGRAM}" AND EXISTS "${QUILLET_E2E_DRIVER}")
  add_test(NAME e2e.wine
           COMMAND "${CMAKE_CURRENT_LIST_DIR}/run-under-wine"
                   --artifacts "${CMAKE_CURRENT_BINARY_DIR}/e2e-artifacts"
                   "${QUILLET_E2E_DRIVER}" "${QUILLET_E2E_PROGRAM}" --exclude LeaveNoObjectsBehind)
  # Ten thousand confirmations take about two minutes under wine: a run of their own, on a
  # display and in a prefix of their own.
  add_test(NAME e2e.wine_leaks
           COMMAND "${CMAKE_CURRENT_LIST_DIR}/run-under-wine"
                   --artifacts "${CMAKE_CURRENT_BINARY_DIR}/e2e-artifacts"
                   "${QUILLET_E2E_DRIVER}" "${QUILLET_E2E_PROGRAM}" --filter LeaveNoObjectsBehind)
  # One run takes a minute or two; the runner's own stage limits end well before this.
  set_tests_properties(e2e.wine e2e.wine_leaks PROPERTIES TIMEOUT 600)
else()
  message(STATUS "e2e.wine not registered: no ${QUILLET_E2E_PROGRAM} and driver yet "
                 "(build the win64-test preset first)")
endif()
