# libFuzzer targets (tests/fuzz/): built only by clang with BRINDLE_BUILD_FUZZ=ON, in a build
# folder of their own (scripts/test uses build/fuzz). Everything in that folder is compiled with
# coverage hooks and ASan + UBSan; each target links libFuzzer and becomes a CTest test, labelled
# "fuzz", that runs for BRINDLE_FUZZ_SECONDS from its seed corpus.
#
#   brindle_fuzz(NAME SOURCES a.cpp ... DEPS lib ... [CORPUS dir ...])
#
# makes the program fuzz_<NAME>; its seeds are tests/fuzz/corpus/<NAME> (where an input that
# once crashed is committed, to run at every start) and any further CORPUS folders (seeds made
# from the real content).
option(BRINDLE_BUILD_FUZZ "Build the libFuzzer targets (clang only)" OFF)
set(BRINDLE_FUZZ_SECONDS 20 CACHE STRING "How long CTest runs each fuzz target")

set(_brindle_fuzz_enabled OFF)
if(BRINDLE_BUILD_FUZZ)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(_brindle_fuzz_enabled ON)
    # The asan build's checks (CMakeLists.txt). clang 14 cannot place the function-type check's
    # prologue data beside the coverage tables in the split functions of coroutines ("Cannot
    # represent a difference across sections"): that one check stays with the asan build.
    add_compile_options(-fsanitize=fuzzer-no-link,${_sanitizers} -fno-sanitize=function
      -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${_sanitizers})
    add_compile_definitions(BRINDLE_SANITIZED=1 BRINDLE_FUZZING=1)
    enable_testing()
    add_custom_target(fuzz)
  else()
    message(WARNING "BRINDLE_BUILD_FUZZ needs clang (CXX=clang++); no fuzz targets are built")
  endif()
endif()

function(brindle_fuzz NAME)
  if(NOT _brindle_fuzz_enabled)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;CORPUS" ${ARGN})
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${NAME})
    list(PREPEND ARG_CORPUS ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${NAME})
  endif()
  add_executable(fuzz_${NAME} ${ARG_SOURCES})
  target_include_directories(fuzz_${NAME} PRIVATE ${CMAKE_SOURCE_DIR})  # tests/fuzz/ helpers
  target_link_libraries(fuzz_${NAME} PRIVATE ${ARG_DEPS})
  target_link_options(fuzz_${NAME} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz fuzz_${NAME})
  # New inputs go to a folder in the build tree; the committed seeds are only read.
  set(_work ${CMAKE_BINARY_DIR}/fuzz-corpus/${NAME})
  file(MAKE_DIRECTORY ${_work})
  add_test(NAME fuzz_${NAME}
    COMMAND fuzz_${NAME} ${_work} ${ARG_CORPUS} -max_total_time=${BRINDLE_FUZZ_SECONDS}
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
  math(EXPR _limit "${BRINDLE_FUZZ_SECONDS} * 3 + 60")
  set_tests_properties(fuzz_${NAME} PROPERTIES LABELS fuzz TIMEOUT ${_limit}
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()
