# Runs the game headless once per script on data directories that share one platform directory
# (two devices of one player), against the local platform or, with -DPEER, the platform peer
# (its state kept in one database file across the runs).
#   -DGAME=exe -DDIR=dir -DSCRIPTS="a.txt;b.txt" -DDATA="one;two" (a data directory per script)
#   [-DPEER=seal-platform-peer [-DPEERSEED=accounts and gift codes]] [-DARGS="--flag;value"]
#   [-DSEED=save.json for the first directory]
include(${CMAKE_CURRENT_LIST_DIR}/time_limit.cmake)
seal_time_limit(run_limit 180)
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}/platform")
if(SEED)
  list(GET DATA 0 first)
  file(MAKE_DIRECTORY "${DIR}/${first}")
  file(COPY_FILE "${SEED}" "${DIR}/${first}/game_save.json")
endif()
list(LENGTH SCRIPTS count)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET SCRIPTS ${i} script)
  list(GET DATA ${i} data)
  file(MAKE_DIRECTORY "${DIR}/${data}")
  set(game "${GAME}" --headless --data-dir "${DIR}/${data}" --platform-dir "${DIR}/platform" --script "${script}" ${ARGS})
  if(PEER)
    set(peer_seed)
    if(PEERSEED)
      set(peer_seed --seed "${PEERSEED}")
    endif()
    set(cmd "${PEER}" --db "${DIR}/peer.db" --client-id sealmuseumlocal001 --idle-seconds 300 ${peer_seed}
            --run -- ${game} --platform-url {url})
  else()
    set(cmd ${game})
  endif()
  execute_process(COMMAND ${cmd} WORKING_DIRECTORY "${DIR}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT ${run_limit})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "game run with ${script} failed (${rc})\n--- stdout\n${out}\n--- stderr\n${err}")
  endif()
endforeach()
