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

# How much longer than a release build a test may take (sanitizer builds are slower).
set(SEAL_TEST_TIME_SCALE 1)
if(SEAL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  set(SEAL_TEST_TIME_SCALE 4)
endif()

# seal_layer(NAME DIRS dir... [USES layer...] [LINK external...])
#
# One library of the layer graph, made of every .cpp in its folders (not recursive: src/core
# holds components, src/core/model the rules). A folder with headers only gives an interface
# library; a folder with nothing yet gives no target at all, so the first source brings the
# library to life without a CMake change. USES names the layers below it that it may use:
# those that exist are linked, and the include check (cmake/CheckLayers.cmake) allows exactly
# these edges, transitively.
function(seal_layer name)
  cmake_parse_arguments(L "" "" "DIRS;USES;LINK" ${ARGN})
  set(sources)
  set(headers)
  foreach(dir IN LISTS L_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    file(GLOB found_h CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.hpp)
    list(APPEND sources ${found})
    list(APPEND headers ${found_h})
  endforeach()
  set(uses)
  foreach(dep IN LISTS L_USES)
    if(TARGET ${dep})
      list(APPEND uses ${dep})
    endif()
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${uses} ${L_LINK})
    seal_warnings(${name})
  elseif(headers)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${uses} ${L_LINK})
  else()
    return()
  endif()
  seal_record_layer(${name} "${L_DIRS}" "${uses}")
endfunction()

# Records a node of the layer graph for the include check: its folders and its direct uses.
function(seal_record_layer name dirs uses)
  string(REPLACE ";" "," dirs_text "${dirs}")
  string(REPLACE ";" "," uses_text "${uses}")
  set_property(GLOBAL APPEND PROPERTY SEAL_LAYER_TABLE "${name}|${dirs_text}|${uses_text}")
endfunction()

# Writes the recorded graph and adds the include check to the build (it fails the build when a
# file includes a header of a layer its own layer may not use) and to CTest.
function(seal_layer_check)
  get_property(table GLOBAL PROPERTY SEAL_LAYER_TABLE)
  string(REPLACE ";" "\n" text "${table}")
  file(WRITE ${CMAKE_BINARY_DIR}/layers.txt.in "${text}\n")
  configure_file(${CMAKE_BINARY_DIR}/layers.txt.in ${CMAKE_BINARY_DIR}/layers.txt COPYONLY)
  set(checked)
  foreach(row IN LISTS table)
    string(REPLACE "|" ";" parts "${row}")
    list(GET parts 1 dirs)
    string(REPLACE "," ";" dirs "${dirs}")
    foreach(dir IN LISTS dirs)
      file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.hpp)
      list(APPEND checked ${found})
    endforeach()
  endforeach()
  set(script ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)
  set(args -DSEAL_SOURCE_DIR=${CMAKE_SOURCE_DIR} -DSEAL_LAYERS=${CMAKE_BINARY_DIR}/layers.txt)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/layers.checked
    COMMAND ${CMAKE_COMMAND} ${args} -P ${script}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/layers.checked
    DEPENDS ${script} ${CMAKE_BINARY_DIR}/layers.txt ${checked}
    COMMENT "Checking includes against the layer graph"
    VERBATIM)
  add_custom_target(seal-layers ALL DEPENDS ${CMAKE_BINARY_DIR}/layers.checked)
  if(SEAL_BUILD_TESTS)
    add_test(NAME layer-includes COMMAND ${CMAKE_COMMAND} ${args} -P ${script})
  endif()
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
  if(SEAL_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports std::regex's internals as maybe uninitialised in the tests' matchers once
    # the sanitizers' checks are inlined; the warning is not about our code.
    target_compile_options(${name} PRIVATE -Wno-maybe-uninitialized)
  endif()
  math(EXPR limit "300 * ${SEAL_TEST_TIME_SCALE}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${limit})
  seal_record_layer(${name} "tests/${dir}" "${ARGN}")
endfunction()
