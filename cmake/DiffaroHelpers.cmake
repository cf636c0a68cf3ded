# Uniform target settings: warnings, sanitizers, include roots.

function(diffaro_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor)
  # clang has no -Wshadow=local.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wshadow=local)
  endif()
  if(DIFFARO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(DIFFARO_SANITIZE STREQUAL "address")
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  elseif(DIFFARO_SANITIZE STREQUAL "thread")
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  elseif(NOT DIFFARO_SANITIZE STREQUAL "")
    message(FATAL_ERROR "DIFFARO_SANITIZE must be empty, address or thread")
  endif()
  if(DIFFARO_FUZZ)
    # Coverage for libFuzzer in every library; only the fuzz targets link its driver.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# diffaro_add_library(name) creates a static library; sources are added by the
# subfolders with target_sources so each folder lists its own files.
function(diffaro_add_library name)
  add_library(${name} STATIC)
  diffaro_target_defaults(${name})
endfunction()

# diffaro_add_test(name SOURCES a.cpp b.cpp LIBS engine [LABELS x])
function(diffaro_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  diffaro_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # gtest_discover_tests keeps only the first item of a list-valued property,
  # so the labels travel as one joined label ("game-board": ctest -L matches
  # either word) and the environment carries a single variable.
  string(REPLACE ";" "-" label "${T_LABELS}")
  target_compile_definitions(${name} PRIVATE DIFFARO_BINARY_DIR_DEFAULT="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    PROPERTIES LABELS "${label}" ENVIRONMENT "DIFFARO_BINARY_DIR=${PROJECT_BINARY_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()
