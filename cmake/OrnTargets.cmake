# One helper per kind of target. Each area's folder holds its own sources; a helper collects the
# .cpp files of that folder so that adding a file needs no edit here.

set(ORN_WARNINGS -Wall -Wextra)

function(orn_apply_common target)
  target_compile_options(${target} PRIVATE ${ORN_WARNINGS})
  if(ORN_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# orn_add_library(NAME [SHARED | HEADER_ONLY] [DIR dir] [DEPS targets...])
# Builds every .cpp in DIR (default: the current folder) into one library; the repository root is
# the include root, so headers are included as "util/strings.h". HEADER_ONLY makes an interface
# library of the headers alone.
function(orn_add_library name)
  cmake_parse_arguments(ARG "SHARED;HEADER_ONLY" "DIR" "DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(ARG_HEADER_ONLY)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(ARG_SHARED)
    add_library(${name} SHARED ${sources})
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  orn_apply_common(${name})
endfunction()

# orn_add_program(NAME [DIR dir] [DEPS targets...])
function(orn_add_program name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  orn_apply_common(${name})
endfunction()

# orn_add_tests(NAME [DIR dir] [DEPS targets...] [ENV var=value...] [LABELS labels...])
# One GoogleTest program per test folder; every test becomes its own ctest entry (and so runs in a
# process of its own). Tests never touch the user's settings: the store points into the build tree.
function(orn_add_tests name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;ENV;LABELS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated
                                             ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    ORN_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    ORN_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  orn_apply_common(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      ENVIRONMENT "ORN_SETTINGS_DIR=${CMAKE_BINARY_DIR}/test-settings;QT_QPA_PLATFORM=offscreen;${ARG_ENV}"
      LABELS "${ARG_LABELS}"
      TIMEOUT 120)
endfunction()
