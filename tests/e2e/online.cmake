# Store-platform sign-in and cloud save through the real binary, on the local platform and
# against the platform peer.
set(SEAL_ONLINE_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts)

function(seal_online_test name)
  cmake_parse_arguments(ARG "PEER" "SEED;PEERSEED" "SCRIPTS;DATA;ARGS" ${ARGN})
  set(scripts)
  foreach(s IN LISTS ARG_SCRIPTS)
    list(APPEND scripts ${SEAL_ONLINE_SCRIPTS}/${s})
  endforeach()
  string(REPLACE ";" "\\;" scripts "${scripts}")
  string(REPLACE ";" "\\;" data "${ARG_DATA}")
  string(REPLACE ";" "\\;" args "${ARG_ARGS}")
  set(seed "")
  if(ARG_SEED)
    set(seed ${SEAL_ONLINE_SCRIPTS}/${ARG_SEED})
  endif()
  set(peerseed "")
  if(ARG_PEERSEED)
    set(peerseed ${SEAL_ONLINE_SCRIPTS}/${ARG_PEERSEED})
  endif()
  set(peer "")
  if(ARG_PEER)
    set(peer $<TARGET_FILE:seal-platform-peer>)
  endif()
  add_test(NAME e2e.${name}
           COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:seal-museum> -DDIR=${CMAKE_BINARY_DIR}/e2e/${name}
                   -DSCRIPTS=${scripts} -DDATA=${data} -DARGS=${args} -DPEER=${peer} -DSEED=${seed} -DPEERSEED=${peerseed}
                   -P ${SEAL_ONLINE_SCRIPTS}/online_driver.cmake)
  set_tests_properties(e2e.${name} PROPERTIES TIMEOUT 400 LABELS e2e)
endfunction()

# Device one signs in through the page and uploads; device two gets the museum back.
seal_online_test(online_two_devices SEED museum_seal30_save.json SCRIPTS online_first_device.txt online_second_device.txt DATA one;two)
seal_online_test(online_two_devices_peer PEER SEED museum_seal30_save.json SCRIPTS online_first_device.txt online_second_device.txt DATA one;two)
# Cancel, error and a never-answering age check each give their hint; the button answers again.
seal_online_test(online_signin_failures SCRIPTS online_signin_failures.txt DATA one)
# The review stage after a minute of play, its page, its reward claimed once.
seal_online_test(online_review_reward SCRIPTS online_review_reward.txt DATA one ARGS --platform-account;海豹馆长)
# A hung archive list at sign-in: local files kept, no upload until a check passes.
seal_online_test(online_hung_list_peer PEER SCRIPTS online_hung_list.txt DATA one)

# Gift codes: the offline code of a build without the store platform, and the publisher's signed
# request against the peer (success, used, a hung reply).
seal_online_test(online_gift_offline SCRIPTS online_gift_offline.txt DATA one ARGS --no-taptap)
seal_online_test(online_gift_peer PEER PEERSEED online_gift_codes.json SCRIPTS online_gift_peer.txt DATA one)
# The leaderboard from the museum: no own row at first, a numeric rank after an upload.
seal_online_test(online_leaderboard SCRIPTS online_leaderboard.txt DATA one ARGS --platform-account;海豹馆长)
# The GM panel's delete of the signed-in player's cloud archive: a platform error, then success.
seal_online_test(online_gm_delete SCRIPTS online_gm_delete.txt DATA one ARGS --platform-account;海豹馆长;--debug)
