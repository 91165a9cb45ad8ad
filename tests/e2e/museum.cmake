# The museum hall played through the real binary: the day's end, unlocking an area and the
# exhibits' placement, each on a fresh data directory (some seeded with a save).
set(SEAL_MUSEUM_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts)

function(seal_museum_test name)
  cmake_parse_arguments(ARG "" "SEED;SCRIPT" "" ${ARGN})
  set(seed "")
  if(ARG_SEED)
    set(seed ${SEAL_MUSEUM_SCRIPTS}/${ARG_SEED})
  endif()
  add_test(NAME e2e.${name}
           COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:seal-museum> -DDIR=${CMAKE_BINARY_DIR}/e2e/${name}
                   -DSCRIPT=${SEAL_MUSEUM_SCRIPTS}/${ARG_SCRIPT} -DSEED=${seed}
                   -P ${SEAL_MUSEUM_SCRIPTS}/museum_driver.cmake)
  set_tests_properties(e2e.${name} PROPERTIES TIMEOUT 300 LABELS e2e)
endfunction()

seal_museum_test(museum_lie_flat_new_game SCRIPT museum_lie_flat.txt)
seal_museum_test(museum_lie_flat_game_over SCRIPT museum_game_over.txt SEED museum_seal30_save.json)
seal_museum_test(museum_unlock_area SCRIPT museum_unlock.txt)
seal_museum_test(museum_exhibits SCRIPT museum_exhibits.txt SEED inventory_museum_save.json)
