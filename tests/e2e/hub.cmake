# The museum hub through the real binary: the museum screen on a new game, the world map, setting
# out into the ruins and coming home, the backpack warning, a double tap on 出发, and the GM panel.
set(SEAL_HUB_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts)

function(seal_hub_test name)
  cmake_parse_arguments(ARG "DEBUG" "SEED;SCRIPT" "" ${ARGN})
  set(seed "")
  if(ARG_SEED)
    set(seed ${SEAL_HUB_SCRIPTS}/${ARG_SEED})
  endif()
  set(extra "")
  if(ARG_DEBUG)
    set(extra "--debug")
  endif()
  add_test(NAME e2e.${name}
           COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:seal-museum> -DDIR=${CMAKE_BINARY_DIR}/e2e/${name}
                   -DSCRIPT=${SEAL_HUB_SCRIPTS}/${ARG_SCRIPT} -DSEED=${seed} -DEXTRA=${extra}
                   -P ${SEAL_HUB_SCRIPTS}/hub_driver.cmake)
  set_tests_properties(e2e.${name} PROPERTIES TIMEOUT 300 LABELS e2e)
endfunction()

seal_hub_test(hub_set_out_and_back SCRIPT hub_set_out_and_back.txt)
seal_hub_test(hub_backpack_warning SCRIPT hub_backpack_warning.txt SEED inventory_museum_save.json)
seal_hub_test(hub_double_tap SCRIPT hub_double_tap.txt)
seal_hub_test(hub_gm_panel SCRIPT hub_gm_panel.txt DEBUG)
