# The 64-bit Windows build (g++-mingw-w64-x86-64): cmake/mingw.cmake with
# this triple and its runtime.
set(QUORNE_MINGW_TRIPLE x86_64-w64-mingw32)
set(QUORNE_MINGW_GCC_RUNTIME libgcc_s_seh-1.dll)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
