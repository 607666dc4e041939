# The Windows builds, 32-bit and 64-bit (toolchains cmake/mingw-i686.cmake
# and cmake/mingw-x86_64.cmake, both cmake/mingw.cmake): the host's import
# libraries, the MinGW runtime beside the programs, the header-only JSON
# library, and Wine as the way to run what we build.
#
# quorne.dll links against import libraries made from host/libufun.def and
# host/libugopenint.def, as it would against the real host's; the simulated
# libufun.dll and libugopenint.dll export through the same two files
# (quorne_windows_host_exports below). Those two files are the one place
# that says which DLL serves which host operation.

# windres, for quorne.dll's version resource (cmake/quorne.rc.in).
enable_language(RC)

find_program(QUORNE_DLLTOOL NAMES ${CMAKE_DLLTOOL} ${QUORNE_MINGW_TRIPLE}-dlltool REQUIRED)

# Import libraries for the two host DLLs. dlltool is quick, so they are
# made while configuring and remade when a .def file changes.
foreach(dll ufun ugopenint)
  set(def ${PROJECT_SOURCE_DIR}/host/lib${dll}.def)
  set(implib ${PROJECT_BINARY_DIR}/lib/lib${dll}-host.a)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
  # Run in the output folder with a bare file name: dlltool names the
  # library's symbols after the path it is given, and they reach the DLL.
  execute_process(
    COMMAND ${QUORNE_DLLTOOL} -d ${def} -D lib${dll}.dll -l lib${dll}-host.a -k
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/lib
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dlltool could not make ${implib} from ${def}")
  endif()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
  add_library(quorne_host_${dll} STATIC IMPORTED GLOBAL)
  set_target_properties(quorne_host_${dll} PROPERTIES IMPORTED_LOCATION ${implib})
endforeach()
add_library(quorne_host_imports INTERFACE)
target_link_libraries(quorne_host_imports INTERFACE quorne_host_ufun quorne_host_ugopenint)

# The simulated host DLLs export the host operations through the same .def
# files (their C++ interface for the runner and the tests is marked SIM_API
# and exported besides). A .def naming an operation the simulation lacks
# fails the link.
function(quorne_windows_host_exports)
  foreach(dll ufun ugopenint)
    if(TARGET ${dll})
      target_sources(${dll} PRIVATE ${PROJECT_SOURCE_DIR}/host/lib${dll}.def)
    endif()
  endforeach()
endfunction()

# The simulated host, the runner and the test programs use the shared MinGW
# runtime, so that C++ objects and exceptions may cross their DLLs safely;
# copy it beside them. quorne.dll links the runtime statically.
foreach(runtime libstdc++-6.dll ${QUORNE_MINGW_GCC_RUNTIME})
  execute_process(
    COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know ${runtime}")
  endif()
  file(COPY ${path} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endforeach()

# nlohmann-json is header only, but Debian's package points at /usr/include,
# which must not reach a MinGW compile (glibc's headers would shadow MinGW's).
# Stage just its own folder and answer find_package(nlohmann_json) from it.
set(QUORNE_NLOHMANN_JSON_INCLUDE /usr/include CACHE PATH "Folder holding nlohmann/json.hpp")
if(EXISTS ${QUORNE_NLOHMANN_JSON_INCLUDE}/nlohmann/json.hpp)
  set(stage ${PROJECT_BINARY_DIR}/deps)
  file(MAKE_DIRECTORY ${stage}/include ${stage}/nlohmann_json)
  if(NOT EXISTS ${stage}/include/nlohmann)
    file(CREATE_LINK ${QUORNE_NLOHMANN_JSON_INCLUDE}/nlohmann ${stage}/include/nlohmann SYMBOLIC)
  endif()
  file(GLOB version_file /usr/share/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake)
  if(version_file)
    configure_file(${version_file} ${stage}/nlohmann_json/nlohmann_jsonConfigVersion.cmake COPYONLY)
  endif()
  file(WRITE ${stage}/nlohmann_json/nlohmann_jsonConfig.cmake
    "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
    "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
    "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES\n"
    "    INTERFACE_INCLUDE_DIRECTORIES \"${stage}/include\")\n"
    "endif()\n")
  set(nlohmann_json_DIR ${stage}/nlohmann_json CACHE PATH "" FORCE)
endif()

# M_PI and its kin, which glibc offers by default and MinGW only on request.
add_compile_definitions(_USE_MATH_DEFINES)

# Programs built here run under Wine, in a prefix of this build's own that
# scripts/wine-run prepares once, quietly: a 64-bit prefix for the 64-bit
# build, whose programs a 32-bit one cannot start.
set(QUORNE_WINEPREFIX ${PROJECT_BINARY_DIR}/wine CACHE PATH "Wine prefix for running the Windows build")
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(QUORNE_WINE_RUN ${PROJECT_SOURCE_DIR}/scripts/wine-run --win64)
  set(QUORNE_WINE_PREFIX_COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-prefix --win64)
else()
  set(QUORNE_WINE_RUN ${PROJECT_SOURCE_DIR}/scripts/wine-run)
  set(QUORNE_WINE_PREFIX_COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-prefix)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORNE_WINE_RUN} ${QUORNE_WINEPREFIX})

# Test programs built for Windows but not run under Wine: runner_test and
# view_test drive quorne-sim as a child process through a POSIX shell with
# the build machine's paths (tests/support). Under Windows that job is done
# by tests/windows/wine_match_test, from the build machine, for every
# scenario: the transcripts, with the tables read back, and final parts.
set(QUORNE_WINE_NOT_RUN runner_test view_test)

# Every include(GoogleTest) finds cmake/wine/GoogleTest.cmake first.
list(PREPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/wine)
