# Compiler warnings, in one place, as errors on every target of ours (the
# library, the simulated host and its runner, the tests, benchmarks and fuzz
# targets) in every build. Third-party code is left alone: GoogleTest built
# from source for Windows lives outside our source tree and is skipped, and
# its headers, Debian's and the staged JSON library's reach our compiles as
# system headers. Configuring with `--compile-no-warning-as-error` turns the
# errors back into warnings for a quick look.

# Every target.
set(QUORNE_WARNINGS -Wall -Wextra)

# The library, on top of those.
set(QUORNE_LIBRARY_WARNINGS)

# quorne_warnings(TARGET [LIBRARY]): the warnings on TARGET's own compiles,
# LIBRARY adding the library's.
function(quorne_warnings target)
  cmake_parse_arguments(arg "LIBRARY" "" "" ${ARGN})
  set(flags ${QUORNE_WARNINGS})
  if(arg_LIBRARY)
    list(APPEND flags ${QUORNE_LIBRARY_WARNINGS})
  endif()
  target_compile_options(${target} PRIVATE ${flags})
  set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR ON QUORNE_WARNINGS ON)
endfunction()

# quorne_warnings_everywhere(DIR): quorne_warnings on every compiled target
# of DIR and its subfolders that has none yet, folders outside the source
# tree (GoogleTest's) left out.
function(quorne_warnings_everywhere dir)
  get_property(source DIRECTORY ${dir} PROPERTY SOURCE_DIR)
  cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${source}" NORMALIZE ours)
  if(NOT ours)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(done ${t} QUORNE_WARNINGS)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       AND NOT done)
      quorne_warnings(${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    quorne_warnings_everywhere(${sub})
  endforeach()
endfunction()
