# Helpers shared by every target of the project.

function(seal_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(SEAL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Fuzzing: every library instrumented for coverage and the sanitizers; fuzz/ links the fuzzer.
if(SEAL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(SEAL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# A static library made of every .cpp in the given folders (folders may not exist yet).
# Folders are not searched recursively, so src/core holds components and src/core/model the rules.
function(seal_library name)
  set(sources)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
  else()
    # Keep the target linkable while its folders are still empty.
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}-empty.cpp "namespace { [[maybe_unused]] int sealEmptyUnit = 0; }\n")
    add_library(${name} STATIC ${CMAKE_CURRENT_BINARY_DIR}/${name}-empty.cpp)
  endif()
  seal_warnings(${name})
endfunction()

# One GoogleTest executable per folder of tests/.
function(seal_test_folder name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE SEAL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                             SEAL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  seal_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
