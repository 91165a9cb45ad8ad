# The sacrifice tasks, the archives, the player and wish screens and the story dialogues played
# through the real binary on seeded data directories.
set(SEAL_TASKS_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts)

function(seal_tasks_test name)
  cmake_parse_arguments(ARG "" "SCRIPT;SCRIPT2;FLAGS" "SEEDS" ${ARGN})
  set(second "")
  if(ARG_SCRIPT2)
    set(second ${SEAL_TASKS_SCRIPTS}/${ARG_SCRIPT2})
  endif()
  add_test(NAME e2e.${name}
           COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:seal-museum> -DDIR=${CMAKE_BINARY_DIR}/e2e/${name}
                   -DSCRIPT=${SEAL_TASKS_SCRIPTS}/${ARG_SCRIPT} -DSCRIPTS=${SEAL_TASKS_SCRIPTS}
                   "-DSEEDS=${ARG_SEEDS}" "-DFLAGS=${ARG_FLAGS}" -DSCRIPT2=${second} -P ${SEAL_TASKS_SCRIPTS}/tasks_driver.cmake)
  set_tests_properties(e2e.${name} PROPERTIES TIMEOUT 300 LABELS e2e)
endfunction()

seal_tasks_test(tasks_submit_and_rest SCRIPT tasks_submit.txt SEEDS tasks_submit_save.json=game_save.json)
seal_tasks_test(tasks_short_items SCRIPT tasks_short.txt SEEDS tasks_submit_save.json=game_save.json)
seal_tasks_test(tasks_fill_with_coins SCRIPT tasks_fill.txt SEEDS tasks_fill_save.json=game_save.json)
seal_tasks_test(tasks_redraw_after_advert SCRIPT tasks_redraw.txt FLAGS --debug
                SEEDS tasks_submit_save.json=game_save.json)
seal_tasks_test(tasks_archives SCRIPT tasks_archives.txt
                SEEDS tasks_archives_save.json=game_save.json tasks_death_board.json=death_leaderboard.json)
seal_tasks_test(tasks_player_and_wish SCRIPT tasks_player_wish.txt FLAGS --debug
                SEEDS tasks_archives_save.json=game_save.json tasks_death_board.json=death_leaderboard.json)
seal_tasks_test(story_first_start SCRIPT story_first_start.txt SCRIPT2 story_second_start.txt)
seal_tasks_test(story_after_death SCRIPT story_after_death.txt
                SEEDS ruins_run_save.json=game_save.json seen_mark.txt=Dialogue_FirstEnterGame
                      seen_mark.txt=Dialogue_FirstEnterExplore)
