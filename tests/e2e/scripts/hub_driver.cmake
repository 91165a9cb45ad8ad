# Runs the game headless once with a script on a fresh data directory (optionally seeded with a
# save and with extra flags); the script's own expectations decide.
#   -DGAME=exe -DDIR=dir -DSCRIPT=script.txt [-DSEED=save.json] [-DEXTRA=--debug]
include(${CMAKE_CURRENT_LIST_DIR}/time_limit.cmake)
seal_time_limit(run_limit 180)
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
if(SEED)
  file(COPY_FILE "${SEED}" "${DIR}/game_save.json")
endif()
set(extra "")
if(EXTRA)
  set(extra ${EXTRA})
endif()
execute_process(COMMAND "${GAME}" --headless --no-taptap --data-dir "${DIR}" --script "${SCRIPT}" ${extra}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${run_limit})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "game run with ${SCRIPT} failed (${rc})\n--- stdout\n${out}\n--- stderr\n${err}")
endif()
