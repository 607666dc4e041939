# Compiler warnings, in one place, as errors on every target of ours (the
# library, the simulated host and its runner, the tests, benchmarks and fuzz
# targets) in every build. Third-party code is left alone: GoogleTest built
# from source for Windows lives outside our source tree and is skipped, and
# its headers, Debian's and the staged JSON library's reach our compiles as
# system headers. Configuring with `--compile-no-warning-as-error` turns the
# errors back into warnings for a quick look.

# Every target. GCC's -Wconversion leaves signedness to -Wsign-conversion;
# clang's takes it in, so it is taken out again: a signed index into an
# array is the norm in the tests and the simulated host.
set(QUORNE_WARNINGS
  -Wall -Wextra -Wformat=2 -Wcast-qual -Wconversion -Wno-sign-conversion
  $<$<CXX_COMPILER_ID:GNU>:-Wduplicated-cond> $<$<CXX_COMPILER_ID:GNU>:-Wduplicated-branches>
  $<$<CXX_COMPILER_ID:GNU>:-Wlogical-op>)

# The library and the simulated host (sim/), on top of those.
set(QUORNE_HOST_WARNINGS -Wshadow -Wdouble-promotion -Wundef -Wmissing-declarations -Wvla)

# The library, on top of those: no sign changes unless written, and no
# pointer the optimiser sees may be null where it is used.
set(QUORNE_LIBRARY_WARNINGS -Wsign-conversion -Wnull-dereference)

# quorne_warnings(TARGET [HOST|LIBRARY]): the warnings on TARGET's own
# compiles; HOST adds the simulated host's, LIBRARY those and the library's.
function(quorne_warnings target)
  cmake_parse_arguments(arg "HOST;LIBRARY" "" "" ${ARGN})
  set(flags ${QUORNE_WARNINGS})
  if(arg_HOST OR arg_LIBRARY)
    list(APPEND flags ${QUORNE_HOST_WARNINGS})
  endif()
  if(arg_LIBRARY)
    list(APPEND flags ${QUORNE_LIBRARY_WARNINGS})
  endif()
  target_compile_options(${target} PRIVATE ${flags})
  set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR ON QUORNE_WARNINGS ON)
endfunction()

# quorne_warnings_everywhere(DIR): quorne_warnings on every compiled target
# of DIR and its subfolders that has none yet, HOST for those under sim/;
# folders outside the source tree (GoogleTest's) are left out.
set(QUORNE_SIM_DIR ${PROJECT_SOURCE_DIR}/sim)
function(quorne_warnings_everywhere dir)
  get_property(source DIRECTORY ${dir} PROPERTY SOURCE_DIR)
  cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${source}" NORMALIZE ours)
  if(NOT ours)
    return()
  endif()
  set(level)
  cmake_path(IS_PREFIX QUORNE_SIM_DIR "${source}" NORMALIZE host)
  if(host)
    set(level HOST)
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(done ${t} QUORNE_WARNINGS)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       AND NOT done)
      quorne_warnings(${t} ${level})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    quorne_warnings_everywhere(${sub})
  endforeach()
endfunction()
