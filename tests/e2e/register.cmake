# The tiers that run the Windows builds under wine, each on a display and in a prefix of its own
# (run-under-wine): the x86_64 build (the win64-test preset, in QUILLET_WIN64_DIR), and the
# shipped i686 release (the win32-release preset, in QUILLET_WIN32_DIR) under 32-bit wine, which
# report Skipped where this kernel cannot execute 32-bit programs. Included from
# tests/CMakeLists.txt. Always registered: a tier whose programs that build has not made, or
# whose tools are not installed, reports Skipped when it runs, so the order in which the
# presets are built does not matter.
if(NOT QUILLET_WIN64_DIR)
  set(QUILLET_WIN64_DIR "${PROJECT_SOURCE_DIR}/build/win64-test")
endif()
set(quillet_wine_tools wine wineserver wineboot Xvfb)
set(quillet_win64_hint "build the win64-test preset")
if(NOT QUILLET_WIN32_DIR)
  set(QUILLET_WIN32_DIR "${PROJECT_SOURCE_DIR}/build/win32-release")
endif()
# The 32-bit loader, which Debian's wine32 installs and the `wine` command then starts every
# program through.
set(quillet_wine32_loader /usr/lib/wine/wine)
set(quillet_wine32_hint
    "32-bit wine (wine32:i386, which scripts/test installs where this kernel runs 32-bit programs) and the win32-release preset")

# widgets.win32: the toolkit layer's contract (tests/widgets/contract_test.cpp) on the Win32
# backend. About 25 s, most of it booting the prefix.
set(quillet_win32_contract "${QUILLET_WIN64_DIR}/tests/win32/widgets_win32_test.exe")
quillet_add_tier(widgets.win32 LABELS widgets wine TIMEOUT 600
  PROGRAMS ${quillet_wine_tools} FILES "${quillet_win32_contract}" HINT "${quillet_win64_hint}"
  COMMAND "${CMAKE_CURRENT_LIST_DIR}/run-under-wine" --alone "${quillet_win32_contract}")

# widgets.win32.i686: the same contract, cross-built for i686 with GoogleTest built by the i686
# compiler, under 32-bit wine.
set(quillet_win32_contract_i686 "${QUILLET_WIN32_DIR}/tests/win32/widgets_win32_test.exe")
quillet_add_tier(widgets.win32.i686 LABELS widgets wine TIMEOUT 600 NEEDS_32BIT
  PROGRAMS ${quillet_wine_tools}
  FILES "${quillet_wine32_loader}" "${quillet_win32_contract_i686}"
  HINT "${quillet_wine32_hint}"
  COMMAND "${CMAKE_CURRENT_LIST_DIR}/run-under-wine" --alone "${quillet_win32_contract_i686}")

# sessions.wine: the random sessions of tests/sessions (the same actions, the same rules after
# every action) on the Win32 backend with real input, the x86_64 build; sessions.win32: the same
# built for i686 by the release's compiler, under 32-bit wine. About a minute each.
# QUILLET_SESSION_SEED, QUILLET_SESSION_ACTIONS and QUILLET_SESSION_COUNT reach the program
# through wine.
set(quillet_win32_sessions "${QUILLET_WIN64_DIR}/tests/win32/sessions_win32_test.exe")
quillet_add_tier(sessions.wine LABELS sessions wine TIMEOUT 600
  PROGRAMS ${quillet_wine_tools} FILES "${quillet_win32_sessions}" HINT "${quillet_win64_hint}"
  COMMAND "${CMAKE_CURRENT_LIST_DIR}/run-under-wine" --alone "${quillet_win32_sessions}")
set(quillet_win32_sessions_i686 "${QUILLET_WIN32_DIR}/tests/win32/sessions_win32_test.exe")
quillet_add_tier(sessions.win32 LABELS sessions wine TIMEOUT 600 NEEDS_32BIT
  PROGRAMS ${quillet_wine_tools}
  FILES "${quillet_wine32_loader}" "${quillet_win32_sessions_i686}"
  HINT "${quillet_wine32_hint}"
  COMMAND "${CMAKE_CURRENT_LIST_DIR}/run-under-wine" --alone "${quillet_win32_sessions_i686}")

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

# e2e.wine32 and e2e.wine32_leaks: every scenario, split as for e2e.wine, against the shipped
# program: the i686 release exe that the package tiers and scripts/release pack, under 32-bit
# wine, driven by the driver of the same build (its probe must be a 32-bit DLL to be loaded
# into the program's process).
set(QUILLET_E2E_PROGRAM_I686 "${QUILLET_WIN32_DIR}/src/app/quillet.exe")
set(QUILLET_E2E_DRIVER_I686 "${QUILLET_WIN32_DIR}/tests/e2e/quillet_e2e_driver.exe")
foreach(run IN ITEMS "" _leaks)
  if(run STREQUAL "")
    set(selection --exclude LeaveNoObjectsBehind)
  else()
    set(selection --filter LeaveNoObjectsBehind)
  endif()
  quillet_add_tier(e2e.wine32${run} LABELS e2e wine TIMEOUT 600 NEEDS_32BIT
    PROGRAMS ${quillet_wine_tools}
    FILES "${quillet_wine32_loader}" "${QUILLET_E2E_PROGRAM_I686}" "${QUILLET_E2E_DRIVER_I686}"
    HINT "${quillet_wine32_hint}"
    COMMAND "${CMAKE_CURRENT_LIST_DIR}/run-under-wine"
            --artifacts "${CMAKE_CURRENT_BINARY_DIR}/e2e-artifacts-i686"
            "${QUILLET_E2E_DRIVER_I686}" "${QUILLET_E2E_PROGRAM_I686}" ${selection})
endforeach()

# The whole window at 120, 144 and 192 DPI, which the system hands the program without scaling
# its window (Windows Vista to 8 at 120 DPI, Wine at any): the scenarios "...AtTheSystemResolution"
# (driver/resolution.cpp) in a prefix set to that resolution, for the shipped i686 release under
# 32-bit wine (e2e.wine32_dpiN) and for the x86_64 build of the same sources (e2e.wine_dpiN),
# which runs on a kernel without 32-bit support too. At 96 DPI they run within e2e.wine and
# e2e.wine32.
foreach(dpi 120 144 192)
  quillet_add_tier(e2e.wine32_dpi${dpi} LABELS e2e wine TIMEOUT 300 NEEDS_32BIT
    PROGRAMS ${quillet_wine_tools}
    FILES "${quillet_wine32_loader}" "${QUILLET_E2E_PROGRAM_I686}" "${QUILLET_E2E_DRIVER_I686}"
    HINT "${quillet_wine32_hint}"
    COMMAND "${CMAKE_CURRENT_LIST_DIR}/run-under-wine"
            --artifacts "${CMAKE_CURRENT_BINARY_DIR}/e2e-artifacts-i686-dpi${dpi}" --dpi ${dpi}
            "${QUILLET_E2E_DRIVER_I686}" "${QUILLET_E2E_PROGRAM_I686}"
            --filter AtTheSystemResolution)
  quillet_add_tier(e2e.wine_dpi${dpi} LABELS e2e wine TIMEOUT 300
    PROGRAMS ${quillet_wine_tools}
    FILES "${QUILLET_E2E_PROGRAM}" "${QUILLET_E2E_DRIVER}" HINT "${quillet_win64_hint}"
    COMMAND "${CMAKE_CURRENT_LIST_DIR}/run-under-wine"
            --artifacts "${CMAKE_CURRENT_BINARY_DIR}/e2e-artifacts-dpi${dpi}" --dpi ${dpi}
            "${QUILLET_E2E_DRIVER}" "${QUILLET_E2E_PROGRAM}" --filter AtTheSystemResolution)
endforeach()
