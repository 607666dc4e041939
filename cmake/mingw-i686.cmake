# Cross build for 32-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-i686).
# The win32 thread model is pinned: its libstdc++ needs no winpthread, so a
# DLL linked with -static-libgcc -static-libstdc++ imports only system DLLs
# besides the ones we name.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(QUORNE_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${QUORNE_MINGW_TRIPLE}-gcc-win32)
set(CMAKE_CXX_COMPILER ${QUORNE_MINGW_TRIPLE}-g++-win32)
set(CMAKE_RC_COMPILER ${QUORNE_MINGW_TRIPLE}-windres)
set(CMAKE_DLLTOOL ${QUORNE_MINGW_TRIPLE}-dlltool)
set(CMAKE_OBJDUMP ${QUORNE_MINGW_TRIPLE}-objdump)

# Doubles in SSE2 registers, as on the 64-bit build: the x87 unit's 80-bit
# intermediates would round some results twice and change printed digits.
# (The host's own 32-bit compilers use SSE2 too.)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

# Libraries and headers come from the MinGW tree only; programs from the
# build machine. Header-only and source-built dependencies are staged by
# cmake/windows-deps.cmake.
set(CMAKE_FIND_ROOT_PATH /usr/${QUORNE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Doubles in SSE2 registers, as on x86-64: x87's extended precision would
# round twice and make the Windows build's numbers differ in the last bit.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
