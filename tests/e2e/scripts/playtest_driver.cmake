# Runs the play-test scripts headless:
#   the museum script twice on a fresh data directory, seeded and with the wall clock a century
#   ahead: both runs pass and write the same log byte for byte, and the save's creation time
#   comes from the moved clock;
#   the ruins script with --debug on a save of a curator out exploring (its screenshots land in DIR).
#   -DGAME=exe -DDIR=dir -DMUSEUM=script -DRUINS=script -DEXPLORING=save
include(${CMAKE_CURRENT_LIST_DIR}/time_limit.cmake)
seal_time_limit(run_limit 120)
function(run_game dir script)
  execute_process(COMMAND "${GAME}" --headless --no-taptap --data-dir "${dir}" --script "${script}" ${ARGN}
                  WORKING_DIRECTORY "${DIR}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${run_limit})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "game run with ${script} ${ARGN} failed (${rc})\n--- stdout\n${out}\n--- stderr\n${err}")
  endif()
endfunction()

file(MAKE_DIRECTORY "${DIR}")
set(century 3155760000)
foreach(run 1 2)
  file(REMOVE_RECURSE "${DIR}/museum")
  run_game("${DIR}/museum" "${MUSEUM}" --seed 7 --clock-offset ${century})
  file(READ "${DIR}/museum/log.txt" log${run})
endforeach()
if(NOT log1 STREQUAL log2)
  file(WRITE "${DIR}/log1.txt" "${log1}")
  file(WRITE "${DIR}/log2.txt" "${log2}")
  message(FATAL_ERROR "two seeded runs logged differently: compare ${DIR}/log1.txt and ${DIR}/log2.txt")
endif()
file(READ "${DIR}/museum/game_save.json" save)
string(JSON created GET "${save}" playerInfo createTime)
if(NOT created MATCHES "^21[0-9][0-9]-")
  message(FATAL_ERROR "the save's creation time ${created} does not come from the moved wall clock")
endif()

file(REMOVE_RECURSE "${DIR}/ruins")
file(MAKE_DIRECTORY "${DIR}/ruins")
file(COPY_FILE "${EXPLORING}" "${DIR}/ruins/game_save.json")
run_game("${DIR}/ruins" "${RUINS}" --debug)
