# Rewarded adverts through the real binary with the local advert service: each test runs its
# scripts one after the other on one fresh data directory (a restart between them).
set(SEAL_ADS_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts)

function(seal_ads_test name)
  cmake_parse_arguments(ARG "" "SEED" "SCRIPTS;ARGS" ${ARGN})
  set(seed "")
  if(ARG_SEED)
    set(seed ${SEAL_ADS_SCRIPTS}/${ARG_SEED})
  endif()
  set(scripts)
  foreach(s IN LISTS ARG_SCRIPTS)
    list(APPEND scripts ${SEAL_ADS_SCRIPTS}/${s})
  endforeach()
  string(REPLACE ";" "\\;" scripts "${scripts}")
  string(REPLACE ";" "\\;" args "${ARG_ARGS}")
  add_test(NAME e2e.${name}
           COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:seal-museum> -DDIR=${CMAKE_BINARY_DIR}/e2e/${name}
                   -DSCRIPTS=${scripts} -DARGS=${args} -DSEED=${seed} -P ${SEAL_ADS_SCRIPTS}/ads_driver.cmake)
  set_tests_properties(e2e.${name} PROPERTIES TIMEOUT 300 LABELS e2e)
endfunction()

seal_ads_test(ads_san_offer SCRIPTS ads_san_offer.txt ARGS --ad-seconds 2)
seal_ads_test(ads_unlock_watches SCRIPTS ads_unlock_watches.txt ads_unlock_restart.txt ARGS --ad-seconds 1)
seal_ads_test(ads_no_ads_notice SCRIPTS ads_no_ads_notice.txt)
# The ruins HUD's notice, on a save of a curator out exploring.
seal_ads_test(ads_no_ads_ruins SCRIPTS ads_no_ads_ruins.txt SEED startup_exploring_save.json)
