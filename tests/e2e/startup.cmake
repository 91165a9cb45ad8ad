# Start-up of the game binary, headless, each on a fresh data directory of its own.
set(SEAL_STARTUP_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts)
set(SEAL_STARTUP_DRIVER ${SEAL_STARTUP_SCRIPTS}/startup_driver.cmake)

function(seal_startup_test name)
  cmake_parse_arguments(ARG "EXPECT_BROKEN;CHECK_TOOL" "SEED" "SCRIPTS" ${ARGN})
  set(scripts)
  foreach(s IN LISTS ARG_SCRIPTS)
    list(APPEND scripts ${SEAL_STARTUP_SCRIPTS}/${s})
  endforeach()
  string(REPLACE ";" "\\;" scripts "${scripts}")
  set(seed "")
  if(ARG_SEED)
    set(seed ${SEAL_STARTUP_SCRIPTS}/${ARG_SEED})
  endif()
  add_test(NAME e2e.${name}
           COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:seal-museum> -DTOOL=$<TARGET_FILE:seal-museum-tool>
                   -DDIR=${CMAKE_BINARY_DIR}/e2e/${name} -DSCRIPTS=${scripts} -DSEED=${seed}
                   -DEXPECT_BROKEN=${ARG_EXPECT_BROKEN} -DCHECK_TOOL=${ARG_CHECK_TOOL} -P ${SEAL_STARTUP_DRIVER})
  set_tests_properties(e2e.${name} PROPERTIES TIMEOUT 300 LABELS e2e)
endfunction()

seal_startup_test(startup_first_run SCRIPTS startup_first_run.txt)
seal_startup_test(startup_second_run SCRIPTS startup_first_run.txt startup_second_run.txt CHECK_TOOL)
seal_startup_test(startup_exploring SCRIPTS startup_exploring.txt SEED startup_exploring_save.json)
seal_startup_test(startup_garbage SCRIPTS startup_garbage.txt SEED startup_garbage_save.json EXPECT_BROKEN)
# A save nested 60000 deep once overflowed the stack at every start; now it is kept aside too.
seal_startup_test(startup_deep_save SCRIPTS startup_garbage.txt
                  SEED ../../../fuzz/corpus/fuzz_save/crash-deep-value.json EXPECT_BROKEN)
