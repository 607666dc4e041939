# GoogleTest for the Windows build. Debian's libgtest-dev is a Linux build,
# so GoogleTest is compiled here from Debian's sources (package googletest,
# /usr/src/googletest), once per build folder. It provides the same targets
# as CMake's own FindGTest: GTest::gtest, GTest::gtest_main, GTest::gmock,
# GTest::gmock_main.
set(QUORNE_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the Windows build")

if(NOT TARGET GTest::gtest)
  if(NOT EXISTS ${QUORNE_GOOGLETEST_SOURCE}/CMakeLists.txt)
    set(GTest_FOUND FALSE)
    if(GTest_FIND_REQUIRED)
      message(FATAL_ERROR "GoogleTest sources not found in ${QUORNE_GOOGLETEST_SOURCE} "
                          "(Debian package googletest)")
    endif()
    return()
  endif()
  # The win32 thread model has no pthreads.
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${QUORNE_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # GoogleTest's Notification needs std::mutex, which the win32 thread
  # model's libstdc++ (GCC 12) lacks: everything that includes GoogleTest
  # gets ours (cmake/wine/gtest_notification.h) instead.
  target_compile_definitions(gtest PUBLIC GTEST_HAS_NOTIFICATION_=1)
  target_compile_options(gtest PUBLIC
    "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/gtest_notification.h>")
endif()

set(GTest_FOUND TRUE)
set(GTEST_FOUND TRUE)
set(GTEST_LIBRARIES GTest::gtest)
set(GTEST_MAIN_LIBRARIES GTest::gtest_main)
set(GTEST_BOTH_LIBRARIES GTest::gtest GTest::gtest_main)
