# The game plays itself for a few days through its screens, each run twice with the same seed:
# every check holds and both runs write the same report byte for byte.
set(SEAL_AUTOPLAY_DRIVER ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/autoplay_driver.cmake)

function(seal_autoplay_test name policy seed days)
  add_test(NAME e2e.autoplay_${name}
           COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:seal-museum> -DDIR=${CMAKE_BINARY_DIR}/e2e/autoplay_${name}
                   -DPOLICY=${policy} -DSEED=${seed} -DDAYS=${days} ${ARGN} -P ${SEAL_AUTOPLAY_DRIVER})
  set_tests_properties(e2e.autoplay_${name} PROPERTIES TIMEOUT 600 LABELS e2e)
endfunction()

# Lying flat from a new game: seal 50 → 20 → broken on the second day.
seal_autoplay_test(idle idle 11 3 -DEXPECT_GAME_OVER=2)
# The careful days are long (every safe container, the task, the sales), so they run undrawn; the
# random run draws every frame.
seal_autoplay_test(careful careful 12 3 -DNO_RENDER=ON)
# Under the sanitizers drawing is several times slower: there the random run goes undrawn too.
if(SEAL_SANITIZE)
  seal_autoplay_test(random random 13 3 -DNO_RENDER=ON)
else()
  seal_autoplay_test(random random 13 3)
endif()
# A save of a curator out exploring: the bot walks to an exit along a found path and goes home.
seal_autoplay_test(from_ruins idle 14 1 -DSAVE=${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/ruins_run_save.json)
# Out in the ruins with containers: the greedy curator searches all three (a sealed one through
# its advert), carries the finds home, exhibits one and sells some; every unit and coin accounted.
seal_autoplay_test(containers greedy 15 1 -DSAVE=${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/containers_run_save.json -DNO_RENDER=ON)
