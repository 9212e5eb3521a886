# What keeps a build cheap: the compiler cache when installed, lighter flags for the test
# programs, and precompiled headers for the heavy outside headers (bench/build_cost measures it).
#
#   compiler cache         ccache as the launcher unless one is given
#   test programs' flags   TELETURNIEJ_TEST_COMPILE_OPTIONS, by teleturniej_test_program()
#   precompiled headers    teleturniej_precompile(TARGET HEADER...)
#   unity builds           teleturniej_unity(TARGET), a target's files in batches

# ccache, found or not; a launcher given on the command line or in the environment wins, but a
# bare ccache there gets the settings below too.
option(TELETURNIEJ_CCACHE "Compile through ccache when it is installed" ON)
find_program(TELETURNIEJ_CCACHE_PROGRAM ccache)
if(TELETURNIEJ_CCACHE AND TELETURNIEJ_CCACHE_PROGRAM)
  # Precompiled headers are cached only when ccache is told their macros and times do not
  # matter; the base folder keeps hits across clones in other folders.
  # Depend mode takes a miss's headers from the compiler's own dependency file instead of
  # running the preprocessor first.
  # The old precompiled header goes before its own compile (cmake/compile-without-stale-pch says
  # why).
  set(launcher ${CMAKE_CURRENT_LIST_DIR}/compile-without-stale-pch
      env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_DEPEND=1 ${TELETURNIEJ_CCACHE_PROGRAM})
  foreach(language C CXX)
    set(given "${CMAKE_${language}_COMPILER_LAUNCHER}")
    if(NOT given)
      set(given "$ENV{CMAKE_${language}_COMPILER_LAUNCHER}")
    endif()
    if(NOT given OR given STREQUAL "ccache" OR given STREQUAL TELETURNIEJ_CCACHE_PROGRAM)
      set(CMAKE_${language}_COMPILER_LAUNCHER ${launcher})
    endif()
  endforeach()
endif()

# The tests and fuzz replays check behaviour, not speed, so their own code is compiled with less
# optimisation than the products they test: in a plain optimised build at -O1 without debug
# information (half the time of -O2 -g; -O0 would also lend its slow copies of shared inline
# code to the products at link time), in a sanitizer build at -O0 with its line tables
# (sanitized -O1 took twice as long). A Debug build keeps its flags everywhere.
set(TELETURNIEJ_TEST_COMPILE_OPTIONS "" CACHE STRING
    "Compile options of the test and fuzz replay programs, after the build type's (empty: the build's own)")
if(TELETURNIEJ_TEST_COMPILE_OPTIONS)
  set(test_options ${TELETURNIEJ_TEST_COMPILE_OPTIONS})
elseif(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(test_options "")
elseif(TELETURNIEJ_SANITIZE)
  set(test_options "-O0")
else()
  set(test_options "-O1;-g0")
endif()

function(teleturniej_test_program target)
  target_compile_options(${target} PRIVATE ${test_options})
endfunction()

# Headers compiled once per target instead of once per file, as <header.h>; none is fine (a hook
# kept ready for a header list).
option(TELETURNIEJ_PRECOMPILED_HEADERS "Precompile the heavy headers of the tests, the app's libraries and the service" ON)
# The outside headers that the app's libraries (the engine's and the game's) include nearly
# everywhere: the JSON library's and the standard containers.
set(TELETURNIEJ_LIBRARY_HEADERS <nlohmann/json.hpp> <filesystem> <functional> <map> <memory> <optional> <string> <vector>)
function(teleturniej_precompile target)
  if(TELETURNIEJ_PRECOMPILED_HEADERS AND ARGN)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# A target's files compiled a batch at a time, as one translation unit each: the headers and
# templates they share (gtest's, the JSON library's, the engine's) are parsed, instantiated and
# code-generated once per batch instead of once per file. Used on the test programs and on the
# libraries that compile clean that way; their files keep file-local helpers under names of
# their own, so that batches compile whichever files they join.
#
# The files that include the app's header (the engine's widest: most of the game's scripts and
# few of its tests) have batches of their own, so that a change to it rebuilds theirs and no
# other. A file's batch is chosen when the build is configured, by what it includes then.
option(TELETURNIEJ_UNITY "Compile the test programs and the libraries in batches (unity builds)" ON)
set(TELETURNIEJ_UNITY_BATCH 8 CACHE STRING "Most files in a unity batch")
function(teleturniej_unity target)
  if(NOT TELETURNIEJ_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  set(with_app "")
  set(without_app "")
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder} OUTPUT_VARIABLE path)
    if(NOT path MATCHES "\\.cpp$")
      continue()
    endif()
    file(STRINGS ${path} app_includes REGEX "^#include \"engine/App\\.h\"")
    if(app_includes)
      list(APPEND with_app ${path})
    else()
      list(APPEND without_app ${path})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  teleturniej_unity_batches(${target} app "${with_app}")
  teleturniej_unity_batches(${target} rest "${without_app}")
  # GCC takes a batch's files for headers and warns when a type of a file's own anonymous
  # namespace is used in a named one, which is right in a file of its own.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# The files in as few batches as TELETURNIEJ_UNITY_BATCH allows, of even sizes, in their order.
function(teleturniej_unity_batches target name files)
  list(LENGTH files count)
  if(count EQUAL 0)
    return()
  endif()
  math(EXPR batches "(${count} + ${TELETURNIEJ_UNITY_BATCH} - 1) / ${TELETURNIEJ_UNITY_BATCH}")
  set(index 0)
  foreach(file IN LISTS files)
    math(EXPR batch "${index} * ${batches} / ${count}")
    set_source_files_properties(${file} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${name}_${batch})
    math(EXPR index "${index} + 1")
  endforeach()
endfunction()
