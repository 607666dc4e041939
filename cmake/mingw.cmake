# Cross build for Windows with Debian's MinGW-w64, one description for both
# builds: cmake/mingw-i686.cmake (32-bit) and cmake/mingw-x86_64.cmake
# (64-bit) set the target triple and the runtime DLL that differs between
# them, then include this file.
#   QUORNE_MINGW_TRIPLE       i686-w64-mingw32 or x86_64-w64-mingw32
#   QUORNE_MINGW_GCC_RUNTIME  libgcc's DLL for the programs built beside the
#                             DLL: dw2 unwinding on 32 bits, SEH on 64
# The win32 thread model is pinned: its libstdc++ needs no winpthread, so a
# DLL linked with -static-libgcc -static-libstdc++ imports only system DLLs
# besides the ones we name.
foreach(var QUORNE_MINGW_TRIPLE QUORNE_MINGW_GCC_RUNTIME)
  if(NOT ${var})
    message(FATAL_ERROR "cmake/mingw.cmake: ${var} is not set (include it from a cmake/mingw-*.cmake)")
  endif()
endforeach()

set(CMAKE_SYSTEM_NAME Windows)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR ${QUORNE_MINGW_TRIPLE})

set(CMAKE_C_COMPILER ${QUORNE_MINGW_TRIPLE}-gcc-win32)
set(CMAKE_CXX_COMPILER ${QUORNE_MINGW_TRIPLE}-g++-win32)
set(CMAKE_RC_COMPILER ${QUORNE_MINGW_TRIPLE}-windres)
set(CMAKE_DLLTOOL ${QUORNE_MINGW_TRIPLE}-dlltool)
set(CMAKE_OBJDUMP ${QUORNE_MINGW_TRIPLE}-objdump)

# Doubles in SSE2 registers, as on x86-64 (where it is the default): the
# x87 unit's 80-bit intermediates would round some results twice and change
# printed digits. (The host's own 32-bit compilers use SSE2 too.)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

# Libraries and headers come from the MinGW tree only; programs from the
# build machine. Header-only dependencies are staged by cmake/windows.cmake.
set(CMAKE_FIND_ROOT_PATH /usr/${QUORNE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
