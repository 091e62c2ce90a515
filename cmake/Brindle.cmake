# Build helpers shared by the engine, the game, the tests and the benchmarks.
#
# Layering. The engine's modules and the game's subsystems are libraries whose dependencies are
# declared where they are made; every library also records its folder and its allowed
# dependencies in the global property BRINDLE_LAYERS, which brindle_write_layers() turns into
# layers.json for the include check (tools/layers/check_layers.py, run by CTest).

# The engine's include root holds nothing but engine/ (a link to the source folder), so an
# `#include "game/…"` in the engine does not compile.
set(BRINDLE_ENGINE_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include/engine-only)
if(NOT EXISTS ${BRINDLE_ENGINE_INCLUDE_ROOT}/engine)
  file(MAKE_DIRECTORY ${BRINDLE_ENGINE_INCLUDE_ROOT})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/engine ${BRINDLE_ENGINE_INCLUDE_ROOT}/engine SYMBOLIC)
endif()

# _brindle_sources(OUT DIR): every .cpp/.c under DIR, leaving out sub-folders that are libraries
# of their own (they hold a CMakeLists.txt).
function(_brindle_sources OUT DIR)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${DIR}/*.cpp ${DIR}/*.c)
  file(GLOB_RECURSE _lists ${DIR}/*/CMakeLists.txt)
  foreach(_list ${_lists})
    get_filename_component(_sub ${_list} DIRECTORY)
    list(FILTER _srcs EXCLUDE REGEX "^${_sub}/")
  endforeach()
  set(${OUT} ${_srcs} PARENT_SCOPE)
endfunction()

# _brindle_record_layer(NAME DIR DEPS...): remembers a library's folder and the libraries it may
# use, for layers.json.
function(_brindle_record_layer NAME DIR)
  file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${DIR})
  set(_deps)
  foreach(_d ${ARGN})
    if(_d MATCHES "^(engine|game)_[a-z_]+$")
      list(APPEND _deps ${_d})
    endif()
  endforeach()
  string(REPLACE ";" "," _deps "${_deps}")
  set_property(GLOBAL APPEND PROPERTY BRINDLE_LAYERS "${NAME}|${_rel}|${_deps}")
endfunction()

# brindle_library(NAME DIR [DEPS ...]): an engine module, a static library of every .cpp in DIR
# (header-only modules become INTERFACE libraries).
function(brindle_library NAME DIR)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  get_filename_component(_dir ${DIR} ABSOLUTE)
  _brindle_sources(_srcs ${_dir})
  if(_srcs)
    add_library(${NAME} STATIC ${_srcs})
    target_include_directories(${NAME} PUBLIC ${BRINDLE_ENGINE_INCLUDE_ROOT})
    target_link_libraries(${NAME} PUBLIC ${ARG_DEPS})
  else()
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE ${BRINDLE_ENGINE_INCLUDE_ROOT})
    target_link_libraries(${NAME} INTERFACE ${ARG_DEPS})
  endif()
  _brindle_record_layer(${NAME} ${_dir} ${ARG_DEPS})
endfunction()

# brindle_game_library(SUBSYSTEM [DEPS ...]): the game library game_<SUBSYSTEM> of every .cpp in
# the calling folder and its plain sub-folders (a main.cpp beside it is a program's, not the
# library's). DEPS name other subsystems (util, audio, …), each of which must come earlier in
# BRINDLE_GAME_LAYERS; the engine is always there.
function(brindle_game_library SUBSYSTEM)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  list(FIND BRINDLE_GAME_LAYERS ${SUBSYSTEM} _mine)
  if(_mine EQUAL -1)
    message(FATAL_ERROR "game library ${SUBSYSTEM} is not in BRINDLE_GAME_LAYERS")
  endif()
  set(_libs)
  foreach(_dep ${ARG_DEPS})
    list(FIND BRINDLE_GAME_LAYERS ${_dep} _theirs)
    if(_theirs EQUAL -1 OR NOT _theirs LESS _mine)
      message(FATAL_ERROR "game_${SUBSYSTEM} may not depend on ${_dep}: "
        "a library uses only those below it in BRINDLE_GAME_LAYERS (${BRINDLE_GAME_LAYERS})")
    endif()
    list(APPEND _libs game_${_dep})
  endforeach()
  set(NAME game_${SUBSYSTEM})
  _brindle_sources(_srcs ${CMAKE_CURRENT_SOURCE_DIR})
  list(REMOVE_ITEM _srcs ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  add_library(${NAME} STATIC ${_srcs})
  target_include_directories(${NAME} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${NAME} PUBLIC ${_libs} engine)
  _brindle_record_layer(${NAME} ${CMAKE_CURRENT_SOURCE_DIR} ${_libs} engine_core engine_io
    engine_services engine_audio engine_net engine_render engine_input engine_anim engine_ui)
endfunction()

# brindle_write_layers(FILE): layers.json, one entry per library: its folder, the folders of its
# sub-libraries (not its own), and the libraries it may include from.
function(brindle_write_layers FILE)
  get_property(_layers GLOBAL PROPERTY BRINDLE_LAYERS)
  set(_json "{\n  \"libraries\": [")
  set(_sep "")
  foreach(_entry ${_layers})
    string(REPLACE "|" ";" _parts "${_entry}")
    list(GET _parts 0 _name)
    list(GET _parts 1 _dir)
    list(LENGTH _parts _n)
    set(_deps "")
    if(_n GREATER 2)
      list(GET _parts 2 _deps)
    endif()
    string(REPLACE "," "\", \"" _deps_json "${_deps}")
    if(_deps_json)
      set(_deps_json "\"${_deps_json}\"")
    endif()
    string(APPEND _json "${_sep}\n    {\"name\": \"${_name}\", \"dir\": \"${_dir}\", \"deps\": [${_deps_json}]}")
    set(_sep ",")
  endforeach()
  string(APPEND _json "\n  ]\n}\n")
  file(WRITE ${FILE} "${_json}")
endfunction()

# brindle_test(NAME DIR [DEPS ...] [EXCLUDE_DIRS ...]): one GoogleTest program of every .cpp in
# DIR and its sub-folders but the excluded ones, registered with CTest. Tests run with the built
# assets and headless video/audio settings.
function(brindle_test NAME DIR)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE_DIRS" ${ARGN})
  get_filename_component(_dir ${DIR} ABSOLUTE)
  _brindle_sources(_srcs ${_dir})
  foreach(_ex ${ARG_EXCLUDE_DIRS})
    get_filename_component(_ex ${_ex} ABSOLUTE)
    list(FILTER _srcs EXCLUDE REGEX "^${_ex}/")
  endforeach()
  if(NOT _srcs)
    return()
  endif()
  add_executable(${NAME} ${_srcs})
  target_include_directories(${NAME} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${NAME} PRIVATE ${BRINDLE_TEST_CODE_FLAGS})
  target_link_libraries(${NAME} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${NAME} PRIVATE
    BRINDLE_TEST_ASSETS_DIR="${BRINDLE_ASSETS_DIR}"
    BRINDLE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    BRINDLE_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  include(GoogleTest)
  gtest_discover_tests(${NAME}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy" TIMEOUT 300)
endfunction()
