# GoogleTest for the builds with another compiler (the Windows and the browser builds, which
# cannot link the Linux libraries of Debian's googletest): built here, from the sources that
# Debian's googletest package ships, with this build's compiler. GoogleTest's own code is not
# held to our warnings.
#
#   quillet_googletest_from_sources(WHAT [OPTIONS name...])
#
# Sets quillet_googletest_found in the caller; without the sources, it says that WHAT will
# report itself skipped. OPTIONS are GoogleTest's options to turn on (gtest_disable_pthreads).
function(quillet_googletest_from_sources what)
  cmake_parse_arguments(PARSE_ARGV 1 googletest "" "" "OPTIONS")
  set(QUILLET_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
  if(NOT EXISTS "${QUILLET_GOOGLETEST_SOURCE}/CMakeLists.txt")
    message(STATUS "No GoogleTest sources in ${QUILLET_GOOGLETEST_SOURCE} (Debian's googletest): "
                   "${what} will report itself skipped")
    set(quillet_googletest_found FALSE PARENT_SCOPE)
    return()
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  foreach(option IN LISTS googletest_OPTIONS)
    set(${option} ON CACHE BOOL "" FORCE)
  endforeach()
  add_subdirectory(${QUILLET_GOOGLETEST_SOURCE} ${CMAKE_CURRENT_BINARY_DIR}/googletest
                   EXCLUDE_FROM_ALL SYSTEM)
  set_target_properties(gtest gtest_main PROPERTIES COMPILE_OPTIONS "")
  set(quillet_googletest_found TRUE PARENT_SCOPE)
endfunction()
