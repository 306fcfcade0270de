# The browser build's tiers, in headless Chromium (Debian's chromium), driven through the
# DevTools protocol from Debian's Python (python3-websocket). Included from tests/CMakeLists.txt
# in the Linux build; the page and the contract test come from the web preset's build, in
# QUILLET_WEB_DIR. Always registered: a tier whose page that build has not made, or whose
# browser is not installed, reports Skipped when it runs.
if(NOT QUILLET_WEB_DIR)
  set(QUILLET_WEB_DIR "${PROJECT_SOURCE_DIR}/build/web")
endif()
set(quillet_web_hint "build the web preset")

# widgets.web: the toolkit layer's contract (tests/widgets/contract_test.cpp) on the web
# backend, with real input (run_contract.py). About 5 s.
set(quillet_web_contract "${QUILLET_WEB_DIR}/tests/web/widgets_web_test.wasm")
quillet_add_tier(widgets.web LABELS widgets web TIMEOUT 300
  PROGRAMS chromium FILES "${quillet_web_contract}" HINT "${quillet_web_hint}"
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/run_contract.py --skip-missing
          --timeout 240 "${QUILLET_WEB_DIR}/tests/web")

# e2e.web: the program's page (e2e_web.py), and its loading from hosts that serve the module
# untyped, slowly, or not at all, or not the program's script. About 25 s for the twenty-two
# scenarios.
quillet_add_tier(e2e.web LABELS e2e web TIMEOUT 300
  PROGRAMS chromium FILES "${QUILLET_WEB_DIR}/quillet.wasm" HINT "${quillet_web_hint}"
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/e2e_web.py --skip-missing
          --artifacts ${CMAKE_CURRENT_BINARY_DIR}/web-artifacts "${QUILLET_WEB_DIR}")

# app.web: the page as an app (app_web.py): installable as Chromium judges it, under its strict
# Content-Security-Policy, offline after one visit, and a new build taking over. About 25 s.
quillet_add_tier(app.web LABELS e2e web TIMEOUT 300
  PROGRAMS chromium FILES "${QUILLET_WEB_DIR}/sw.js" HINT "${quillet_web_hint}"
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/app_web.py --skip-missing
          "${QUILLET_WEB_DIR}")
