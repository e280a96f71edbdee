# One helper per kind of target. Each area's folder holds its own sources; a helper collects the
# .cpp files of that folder so that adding a file needs no edit here.

set(ORN_WARNINGS -Wall -Wextra -Wshadow)
# g++ 12 optimising reports overlapping copies that cannot happen wherever inlined std::string code
# meets a leading literal ("x" + text); g++ 13 no longer does. The false reports would bury real
# ones, so that one check is off for g++ 12's optimised builds only.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND ORN_WARNINGS $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
endif()

# ThreadSanitizer slows code down a great deal less with some optimisation.
if(ORN_SANITIZE STREQUAL "thread")
  set(ORN_SANITIZE_COMPILE -fsanitize=thread -fno-omit-frame-pointer -O1)
  set(ORN_SANITIZE_LINK -fsanitize=thread)
elseif(ORN_SANITIZE)
  set(ORN_SANITIZE_COMPILE -fsanitize=address,undefined -fno-omit-frame-pointer
                           -fno-sanitize-recover=undefined)
  set(ORN_SANITIZE_LINK -fsanitize=address,undefined)
endif()

# orn_tests_build_models(TARGET)
# For tests that build model programs with our msbuild against the laid-out kernel: the build
# tool and the kernel's layout come first, and the test knows where both are. Under the
# sanitizers the kernel needs their run-time libraries, which a model program that our msbuild
# compiled without them does not bring: ORN_SANITIZER_PRELOAD names them for the test to preload
# into the model program.
function(orn_tests_build_models target)
  add_dependencies(${target} msbuild orn_sdk)
  orn_target_paths(${target} ORN_MSBUILD_FOLDER "$<TARGET_FILE_DIR:msbuild>" ORN_SDK_DIR "${ORN_SDK_DIR}")
  if(ORN_SANITIZE STREQUAL "thread")
    set(runtimes tsan)
  elseif(ORN_SANITIZE)
    set(runtimes asan ubsan)
  else()
    return()
  endif()
  set(preload)
  foreach(runtime IN LISTS runtimes)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=lib${runtime}.so
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND preload ${path})
  endforeach()
  list(JOIN preload ":" preload)
  target_compile_definitions(${target} PRIVATE ORN_SANITIZER_PRELOAD="${preload}")
endfunction()

# orn_target_paths(TARGET NAME value [NAME value]...)
# Folders and programs of this build that a target's code names (its data, the tools it starts),
# given to the code as macros in the header "target_paths.h" of that target rather than on its
# compile lines. A compile line then holds no path of this clone, so that ccache serves a second
# clone (CI's fresh checkout) what the first compiled; only the files that include the header
# compile again. Values may hold generator expressions.
function(orn_target_paths target)
  set(defines)
  while(ARGN)
    list(POP_FRONT ARGN name value)
    list(APPEND defines "#define ${name} \"${value}\"")
  endwhile()
  set_property(TARGET ${target} APPEND PROPERTY ORN_PATH_DEFINES ${defines})
  get_target_property(header_dir ${target} ORN_PATH_HEADER_DIR)
  if(NOT header_dir)
    set(header_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths)
    file(GENERATE OUTPUT ${header_dir}/target_paths.h
         CONTENT "#pragma once\n$<TARGET_GENEX_EVAL:${target},$<JOIN:$<TARGET_PROPERTY:${target},ORN_PATH_DEFINES>,\n>>\n")
    target_include_directories(${target} PRIVATE ${header_dir})
    set_property(TARGET ${target} PROPERTY ORN_PATH_HEADER_DIR ${header_dir})
  endif()
endfunction()

# Qt's test library puts the test's build and source folders on every compile line of its users,
# for QFINDTESTDATA, which our tests do not use: without them the compile lines of a second clone
# equal the first's, and ccache serves them. Called after find_package(Qt6 ... Test).
function(orn_qt_test_without_folders)
  set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)
endfunction()

function(orn_apply_common target)
  target_compile_options(${target} PRIVATE ${ORN_WARNINGS} ${ORN_SANITIZE_COMPILE})
  target_link_options(${target} PRIVATE ${ORN_SANITIZE_LINK})
endfunction()

# orn_add_library(NAME [SHARED | OBJECT | HEADER_ONLY] [DIR dir] [DEPS targets...])
# Builds every .cpp in DIR (default: the current folder) into one library; the repository root is
# the include root, so headers are included as "util/strings.h". OBJECT compiles the sources
# without archiving them, for targets that take the objects in; HEADER_ONLY makes an interface
# library of the headers alone.
function(orn_add_library name)
  cmake_parse_arguments(ARG "SHARED;OBJECT;HEADER_ONLY" "DIR" "DEPS" ${ARGN})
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
  elseif(ARG_OBJECT)
    add_library(${name} OBJECT ${sources})
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  orn_apply_common(${name})
endfunction()

# orn_add_library_part(NAME [DIR dir])
# The .cpp files of DIR (default: the current folder) join the library NAME that another folder
# made: one library whose folders are its parts.
function(orn_add_library_part name)
  cmake_parse_arguments(ARG "" "DIR" "" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  target_sources(${name} PRIVATE ${sources})
endfunction()

# orn_check_links(LIBRARIES...)
# Libraries link one way: no library uses a symbol that only a library above it defines. Each
# static library is linked whole into a shared object, with --no-undefined, against nothing but
# its own dependencies (the libraries below it), so that a symbol from above fails the build.
# The objects are named <library>_links and nothing uses them.
function(orn_check_links)
  set(nothing ${PROJECT_BINARY_DIR}/generated/link_check.cpp)
  file(CONFIGURE OUTPUT ${nothing} CONTENT "// The link check's objects hold only the libraries they link.\n")
  foreach(library IN LISTS ARGN)
    if(NOT TARGET ${library})
      continue()
    endif()
    add_library(${library}_links SHARED ${nothing})
    target_link_libraries(${library}_links PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
    target_link_options(${library}_links PRIVATE LINKER:--no-undefined)
  endforeach()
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

# orn_add_tests(NAME [DIR dir | SOURCES files...] [PREFIX text] [DEPS targets...]
#               [ENV var=value...] [LABELS labels...] [PROCESS_PER_TEST])
# One GoogleTest program per test folder (or for the given files); every test becomes its own
# ctest entry (and so runs in a process of its own), its name preceded by PREFIX. Tests never
# touch the user's settings: the store points into the build tree. With PROCESS_PER_TEST the
# program run whole also starts each test in a process of its own (for tests of process-wide
# state that cannot be reset, such as the kernel's one simulator).
function(orn_add_tests name)
  cmake_parse_arguments(ARG "PROCESS_PER_TEST" "DIR;PREFIX" "DEPS;ENV;LABELS;SOURCES" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  endif()
  if(ARG_PROCESS_PER_TEST)
    list(APPEND sources ${PROJECT_SOURCE_DIR}/tests/support/process_per_test_main.cpp)
    set(main)
  else()
    set(main GTest::gtest_main)
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated
                                             ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock ${main})
  orn_target_paths(${name} ORN_TEST_DATA_DIR "${PROJECT_SOURCE_DIR}/tests/data"
                           ORN_TEST_BINARY_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  orn_apply_common(${name})
  # gtest_discover_tests flattens its PROPERTIES into one list, so a list value such as the
  # environment would be split into separate names. The environment is therefore set by a small
  # script that ctest runs after discovery, on the list of discovered tests.
  set(properties)
  if(ARG_LABELS)
    list(APPEND properties LABELS ${ARG_LABELS})
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${ARG_PREFIX}"
    TEST_LIST ${name}_TESTS
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
  set(environment "ORN_SETTINGS_DIR=${CMAKE_BINARY_DIR}/test-settings;QT_QPA_PLATFORM=offscreen")
  if(ARG_ENV)
    list(APPEND environment ${ARG_ENV})
  endif()
  set(env_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${env_script}
       "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${environment}]==])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_script})
endfunction()
