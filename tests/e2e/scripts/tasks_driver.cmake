# Runs the game headless once with a script on a fresh data directory, seeded with files
# (source=name pairs: a save, a death leaderboard), with extra flags; the script decides.
#   -DGAME=exe -DDIR=dir -DSCRIPT=script.txt [-DSEEDS="a.json=game_save.json;…"] [-DFLAGS="--debug"]
#   [-DSCRIPT2=second.txt: a second start on the same directory]
include(${CMAKE_CURRENT_LIST_DIR}/time_limit.cmake)
seal_time_limit(run_limit 180)
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
foreach(seed IN LISTS SEEDS)
  string(FIND "${seed}" "=" eq)
  string(SUBSTRING "${seed}" 0 ${eq} from)
  math(EXPR at "${eq} + 1")
  string(SUBSTRING "${seed}" ${at} -1 to)
  file(COPY_FILE "${SCRIPTS}/${from}" "${DIR}/${to}")
endforeach()
separate_arguments(flags UNIX_COMMAND "${FLAGS}")
foreach(script IN ITEMS ${SCRIPT} ${SCRIPT2})
  execute_process(COMMAND "${GAME}" --headless --no-taptap --data-dir "${DIR}" ${flags} --script "${script}"
                  WORKING_DIRECTORY "${DIR}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${run_limit})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "game run with ${script} failed (${rc})\n--- stdout\n${out}\n--- stderr\n${err}")
  endif()
endforeach()
