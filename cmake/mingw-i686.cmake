# The 32-bit Windows build (g++-mingw-w64-i686): cmake/mingw.cmake with
# this triple and its runtime.
set(QUORNE_MINGW_TRIPLE i686-w64-mingw32)
set(QUORNE_MINGW_GCC_RUNTIME libgcc_s_dw2-1.dll)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
