# Every test tier is registered, whatever this machine or the other builds lack: a tier whose
# prerequisites are missing reports Skipped with the reason (status 77 from tests/support/tier),
# it never vanishes from CTest's summary. A run of scripts/test fails on any skip but those that
# tests/support/allowed-skips names, each for its one reason.
#
#   quillet_add_tier(NAME LABELS label...
#                    [SKIP reason]                    known missing when configuring
#                    [FILES path...] [HINT text]      made by another build; checked at run time
#                    [PROGRAMS name...]               tools on PATH; checked at run time
#                    [PKG_CONFIG module...]           development files; checked at run time
#                    [NEEDS_32BIT]                    runs 32-bit programs: Skipped on a
#                                                     kernel that cannot; checked at run time
#                    [TIMEOUT seconds]
#                    COMMAND command arg...)
#
# A program built here is named as $<TARGET_FILE:target> in COMMAND (the runner comes first, so
# CMake does not take a bare target name for its file). With SKIP, COMMAND is not used (it may
# name targets that this build does not have). Labels
# group the tiers for `ctest -L`: `quick` marks the fast ones, which need no display and no
# wine. Other test properties are set after the call, with set_tests_properties.
set(QUILLET_TIER_RUNNER "${CMAKE_CURRENT_LIST_DIR}/tier" CACHE INTERNAL "")

function(quillet_add_tier name)
  cmake_parse_arguments(PARSE_ARGV 1 tier "NEEDS_32BIT" "SKIP;HINT;TIMEOUT"
                        "LABELS;FILES;PROGRAMS;PKG_CONFIG;COMMAND")
  if(NOT tier_LABELS)
    message(FATAL_ERROR "quillet_add_tier(${name}): no LABELS")
  endif()
  if(tier_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quillet_add_tier(${name}): unknown arguments ${tier_UNPARSED_ARGUMENTS}")
  endif()
  if(DEFINED tier_SKIP)
    add_test(NAME ${name} COMMAND ${QUILLET_TIER_RUNNER} --skip "${tier_SKIP}" -- true)
  else()
    if(NOT tier_COMMAND)
      message(FATAL_ERROR "quillet_add_tier(${name}): no COMMAND")
    endif()
    set(checks "")
    if(tier_NEEDS_32BIT)
      list(APPEND checks --32-bit)
    endif()
    foreach(program IN LISTS tier_PROGRAMS)
      list(APPEND checks --program ${program})
    endforeach()
    foreach(module IN LISTS tier_PKG_CONFIG)
      list(APPEND checks --pkg-config ${module})
    endforeach()
    foreach(file IN LISTS tier_FILES)
      list(APPEND checks --file ${file})
    endforeach()
    if(DEFINED tier_HINT)
      list(APPEND checks --hint "${tier_HINT}")
    endif()
    add_test(NAME ${name} COMMAND ${QUILLET_TIER_RUNNER} ${checks} -- ${tier_COMMAND})
  endif()
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 LABELS "${tier_LABELS}")
  if(DEFINED tier_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${tier_TIMEOUT})
  endif()
endfunction()

# The tests of a GoogleTest program, discovered from it once it is built, each carrying the
# tier's labels: quillet_add_gtest_tier(TARGET PREFIX LABELS label...).
function(quillet_add_gtest_tier target prefix)
  cmake_parse_arguments(PARSE_ARGV 2 tier "" "" "LABELS")
  # A parameterised suite names its cases itself (a name generator): NO_PRETTY_VALUES keeps the
  # printed parameter out of CTest's name.
  gtest_discover_tests(${target} TEST_PREFIX "${prefix}." TEST_LIST ${target}_tests
                       NO_PRETTY_VALUES)
  # The labels go on in a file that CTest reads after the discovered list: the discovery's own
  # PROPERTIES cannot carry a list (it would read "LABELS a b" as two properties).
  set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
  file(WRITE ${labels_file} "if(${target}_tests)\n"
       "  set_tests_properties(\${${target}_tests} PROPERTIES LABELS \"${tier_LABELS}\")\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
endfunction()
