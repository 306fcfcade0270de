# The browser build's tiers, in each browser engine, driven from Debian's Python
# (tests/web/browser.py): Chromium (Blink, Debian's chromium) through the DevTools protocol,
# Firefox ESR (Gecko, firefox-esr) through WebDriver BiDi, and WebKitGTK (WebKit, the engine of
# Safari; webkit2gtk-driver) through WebKitWebDriver, on a virtual display of its own
# (tests/support/with-display). Included from tests/CMakeLists.txt in the Linux build; the page
# and the contract test come from the web preset's build, in QUILLET_WEB_DIR. Always
# registered: a tier whose page that build has not made, or whose browser is not installed,
# reports Skipped when it runs.
if(NOT QUILLET_WEB_DIR)
  set(QUILLET_WEB_DIR "${PROJECT_SOURCE_DIR}/build/web")
endif()
set(quillet_web_hint "build the web preset")
set(quillet_with_display "${PROJECT_SOURCE_DIR}/tests/support/with-display")

# widgets.web[.ENGINE]: the toolkit layer's contract (tests/widgets/contract_test.cpp) on the
# web backend, with real input (run_contract.py). About 10 s in Chromium, 15 s in Firefox,
# 25 s in WebKit.
#
# looks.web[.ENGINE]: the page's colours measured from its screenshots (looks_web.py), in the
# light and the dark colour scheme and, in Chromium and Firefox, under forced colours. About
# 15 s in Chromium, 20 s in Firefox, 30 s in WebKit.
#
# fits.web[.ENGINE]: every caption, label and field text within its control and the window under
# each font hinting (none, slight, medium, full) that an XSETTINGS daemon gives the display
# (fits_web.py); Chromium and Firefox with a window there, not headless. About 20 s in
# Chromium, 40 s in Firefox and WebKit.
#
# e2e.web[.ENGINE]: the program's page (e2e_web.py), and its loading from hosts that serve the
# module untyped, slowly, or not at all, or not the program's script. About 30 s for the 22
# scenarios in Chromium, 50 s in Firefox, 100 s in WebKit (WebDriver waits for each input to
# be handled).
set(quillet_web_contract "${QUILLET_WEB_DIR}/tests/web/widgets_web_test.wasm")
foreach(engine chromium firefox webkit)
  if(engine STREQUAL "chromium")
    set(suffix "")
    set(programs chromium)
    set(runner "")
  elseif(engine STREQUAL "firefox")
    set(suffix ".firefox")
    set(programs firefox-esr)
    set(runner "")
  else()
    set(suffix ".webkit")
    set(programs WebKitWebDriver Xvfb)
    set(runner ${quillet_with_display} --timeout 540)
  endif()
  quillet_add_tier(widgets.web${suffix} LABELS widgets web TIMEOUT 300
    PROGRAMS ${programs} FILES "${quillet_web_contract}" HINT "${quillet_web_hint}"
    COMMAND ${runner} /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/run_contract.py
            --engine ${engine} --skip-missing --timeout 240 "${QUILLET_WEB_DIR}/tests/web")
  quillet_add_tier(looks.web${suffix} LABELS e2e web TIMEOUT 300
    PROGRAMS ${programs} FILES "${QUILLET_WEB_DIR}/quillet.wasm" HINT "${quillet_web_hint}"
    COMMAND ${runner} /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/looks_web.py --engine ${engine}
            --skip-missing --artifacts ${CMAKE_CURRENT_BINARY_DIR}/looks-${engine}
            "${QUILLET_WEB_DIR}")
  quillet_add_tier(fits.web${suffix} LABELS e2e web TIMEOUT 300
    PROGRAMS ${programs} Xvfb xsettingsd FILES "${QUILLET_WEB_DIR}/quillet.wasm"
    HINT "${quillet_web_hint}"
    COMMAND ${quillet_with_display} --timeout 240 /usr/bin/python3
            ${CMAKE_CURRENT_LIST_DIR}/fits_web.py --engine ${engine} --skip-missing
            "${QUILLET_WEB_DIR}")
  quillet_add_tier(e2e.web${suffix} LABELS e2e web TIMEOUT 600
    PROGRAMS ${programs} FILES "${QUILLET_WEB_DIR}/quillet.wasm" HINT "${quillet_web_hint}"
    COMMAND ${runner} /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/e2e_web.py --engine ${engine}
            --skip-missing --artifacts ${CMAKE_CURRENT_BINARY_DIR}/web-artifacts-${engine}
            "${QUILLET_WEB_DIR}")
endforeach()

# app.web: the page as an app (app_web.py): installable as Chromium judges it, under its strict
# Content-Security-Policy, offline after one visit, and a new build taking over. About 25 s.
quillet_add_tier(app.web LABELS e2e web TIMEOUT 300
  PROGRAMS chromium FILES "${QUILLET_WEB_DIR}/sw.js" HINT "${quillet_web_hint}"
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/app_web.py --skip-missing
          "${QUILLET_WEB_DIR}")

# sessions.web: the random sessions of tests/sessions over the page in Chromium
# (sessions_web.py), with the same actions and the same rules as on the headless backend. About
# 80 s for the sessions of seeds 2 and 3, each of up to 300 actions.
quillet_add_tier(sessions.web LABELS sessions web TIMEOUT 300
  PROGRAMS chromium FILES "${QUILLET_WEB_DIR}/quillet.wasm" HINT "${quillet_web_hint}"
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/sessions_web.py --skip-missing
          $<TARGET_FILE:sessions_remote> "${QUILLET_WEB_DIR}")
