# Runs the game headless once per script, in order, on one fresh data directory.
#   -DGAME=exe -DDIR=dir -DSCRIPTS="a.txt;b.txt" [-DARGS="--flag;value"] [-DSEED=save.json]
include(${CMAKE_CURRENT_LIST_DIR}/time_limit.cmake)
seal_time_limit(run_limit 120)
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}/data")
if(SEED)
  file(COPY_FILE "${SEED}" "${DIR}/data/game_save.json")
endif()
foreach(script IN LISTS SCRIPTS)
  execute_process(COMMAND "${GAME}" --headless --no-taptap --data-dir "${DIR}/data" --script "${script}" ${ARGS}
                  WORKING_DIRECTORY "${DIR}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT ${run_limit})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "game run with ${script} failed (${rc})\n--- stdout\n${out}\n--- stderr\n${err}")
  endif()
endforeach()
