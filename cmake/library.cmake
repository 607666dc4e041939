# The Quorne library: the user-function module the host loads.
# Its sources are UTF-8; their narrow literals become code page 932 bytes,
# and __FILE__ is the path relative to the project root, as reports quote it.

file(GLOB QUORNE_LIB_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/command/*.cpp
  ${CMAKE_SOURCE_DIR}/model/*.cpp
  ${CMAKE_SOURCE_DIR}/select/*.cpp
  ${CMAKE_SOURCE_DIR}/table/*.cpp)

set(QUORNE_LIB_FLAGS
  -finput-charset=UTF-8 -fexec-charset=CP932
  -fno-exceptions -fno-rtti
  -fvisibility=hidden -fvisibility-inlines-hidden
  -fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)

# Compiled once: the module wraps the objects with its two exports, and a
# static archive of the same objects lets tests call the steps directly.
add_library(quorne_objects OBJECT ${QUORNE_LIB_SOURCES})
target_include_directories(quorne_objects PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(quorne_objects PRIVATE ${QUORNE_LIB_FLAGS})
quorne_warnings(quorne_objects LIBRARY)
# Coverage counts the library alone, unoptimised so that each counted line
# and branch is one the source shows; the host and the tests stay as built.
if(QUORNE_COVERAGE)
  target_compile_options(quorne_objects PRIVATE --coverage -O0)
endif()

add_library(quorne_core STATIC $<TARGET_OBJECTS:quorne_objects>)
target_include_directories(quorne_core PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quorne_core PUBLIC ufun ugopenint)
if(QUORNE_COVERAGE)
  target_link_options(quorne_core INTERFACE --coverage)
endif()

add_library(quorne MODULE $<TARGET_OBJECTS:quorne_objects>)
set_target_properties(quorne PROPERTIES PREFIX "")
if(QUORNE_COVERAGE)
  target_link_options(quorne PRIVATE --coverage)
endif()
if(WIN32)
  # Against the host's import libraries made from host/*.def, as for the
  # real host (cmake/windows.cmake); the simulated DLLs answer at run time.
  target_link_libraries(quorne PRIVATE quorne_host_imports)
else()
  target_link_libraries(quorne PRIVATE ufun ugopenint)
endif()
# What the DLL's version resource says of it (Windows shows it in the
# file's properties); the version numbers come from VERSION.
# One product name throughout (Quorne; the dialogs call it クオルネ), and
# the project as its maker.
set(QUORNE_PRODUCT_NAME "Quorne")
set(QUORNE_COMPANY_NAME "Quorne project")
set(QUORNE_FILE_DESCRIPTION "Quorne: 穴番号と穴位置表を図面に書く CAD 本体のユーザー関数")
set(QUORNE_COPYRIGHT "Copyright (C) 2026 Quorne project")
if(WIN32)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/quorne.rc.in ${CMAKE_BINARY_DIR}/quorne.rc @ONLY)
  target_sources(quorne PRIVATE ${CMAKE_SOURCE_DIR}/command/quorne.def ${CMAKE_BINARY_DIR}/quorne.rc)
  # No link time in the headers or the export directory, so that two
  # builds of the same sources give the same bytes. A release drops the
  # symbols and the static runtime's debug sections, which no user needs.
  target_link_options(quorne PRIVATE -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp
                      $<$<CONFIG:Release>:-s>)
else()
  target_link_options(quorne PRIVATE
    -Wl,--version-script=${CMAKE_SOURCE_DIR}/command/quorne.map -Wl,--no-undefined)
  set_target_properties(quorne PROPERTIES LINK_DEPENDS ${CMAKE_SOURCE_DIR}/command/quorne.map)
endif()
