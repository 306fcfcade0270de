# The browser build's tiers, in headless Chromium (Debian's chromium), driven through the
# DevTools protocol from Debian's Python (python3-websocket). Included from tests/CMakeLists.txt
# in the Linux build; the page and the contract test come from the web preset's build, in
# QUILLET_WEB_DIR. Always registered: skipped, with the reason, when that build has not made
# them or the browser is not installed.
#
# widgets.web: the toolkit layer's contract (tests/widgets/contract_test.cpp) on the web
# backend, with real input (run_contract.py). About 5 s.
add_test(NAME widgets.web
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/run_contract.py --skip-missing
                 --timeout 240 "${QUILLET_WEB_DIR}/tests/web")
# e2e.web: the program's page (e2e_web.py). About 20 s for the seventeen scenarios.
add_test(NAME e2e.web
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/e2e_web.py --skip-missing
                 --artifacts ${CMAKE_CURRENT_BINARY_DIR}/web-artifacts "${QUILLET_WEB_DIR}")
set_tests_properties(widgets.web e2e.web PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
set_tests_properties(widgets.web PROPERTIES LABELS "web;widgets")
set_tests_properties(e2e.web PROPERTIES LABELS "web;e2e")
