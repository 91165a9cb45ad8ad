# The play-test commands end to end in the game binary (tests/e2e/scripts/playtest_*).
set(SEAL_PLAYTEST_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts)
add_test(NAME e2e.playtest_commands
         COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:seal-museum> -DDIR=${CMAKE_BINARY_DIR}/e2e/playtest
                 -DMUSEUM=${SEAL_PLAYTEST_SCRIPTS}/playtest_museum.txt
                 -DRUINS=${SEAL_PLAYTEST_SCRIPTS}/playtest_ruins.txt
                 -DEXPLORING=${SEAL_PLAYTEST_SCRIPTS}/startup_exploring_save.json
                 -P ${SEAL_PLAYTEST_SCRIPTS}/playtest_driver.cmake)
set_tests_properties(e2e.playtest_commands PROPERTIES TIMEOUT 300 LABELS e2e)
