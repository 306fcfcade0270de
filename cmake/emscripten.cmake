# The browser build: Debian's Emscripten (package emscripten), C++ exceptions on everywhere
# (a handler's error is caught at the layer's edge, as in every build).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")

# emcc's JavaScript optimiser needs the acorn parser, which Debian installs as a node module
# (node-acorn) where only Debian's own node looks by itself. Every link is told where it is.
foreach(dir /usr/share/nodejs /usr/lib/nodejs /usr/lib/node_modules)
  if(EXISTS "${dir}/acorn/package.json")
    set(QUILLET_NODE_PATH "${dir}")
    break()
  endif()
endforeach()
if(QUILLET_NODE_PATH)
  set(ENV{NODE_PATH} "${QUILLET_NODE_PATH}")
  set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND}" -E env "NODE_PATH=${QUILLET_NODE_PATH}")
endif()
