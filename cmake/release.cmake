# The release bundle of a Windows build: `cmake --build --preset dist`
# (the mingw build's target `dist`) writes dist/quorne-VERSION-win32.zip,
# `cmake --build --preset dist64` (the mingw64 build's) the -win64.zip,
# each with quorne.dll as built there, the user guide, the notes and
# SHA256SUMS (cmake/dist.cmake). Markdown becomes HTML with Debian's
# cmark-gfm.
find_program(QUORNE_CMARK cmark-gfm)
if(NOT QUORNE_CMARK)
  set(QUORNE_CMARK cmark-gfm)  # the bundle step then says it is missing
endif()
set(QUORNE_DIST_DIR ${PROJECT_SOURCE_DIR}/dist CACHE PATH "Where the release bundle is written")
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(QUORNE_DIST_ARCH win64)
else()
  set(QUORNE_DIST_ARCH win32)
endif()

add_custom_target(dist
  COMMAND ${CMAKE_COMMAND}
          -DDLL=$<TARGET_FILE:quorne>
          -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DVERSION=${PROJECT_VERSION}
          -DARCH=${QUORNE_DIST_ARCH}
          -DWORK_DIR=${PROJECT_BINARY_DIR}/dist
          -DOUT_DIR=${QUORNE_DIST_DIR}
          -DCMARK=${QUORNE_CMARK}
          -P ${PROJECT_SOURCE_DIR}/cmake/dist.cmake
  DEPENDS quorne
  VERBATIM)
