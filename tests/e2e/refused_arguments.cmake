# Bad arguments to the game and the tool end in a message and a non-zero exit, never a crash,
# a hang or a quiet success.
set(SEAL_REFUSED_DRIVER ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/refused_driver.cmake)

function(seal_refused_test name expect)
  string(REPLACE ";" "|" args "${ARGN}")
  add_test(NAME e2e.refused_${name}
           COMMAND ${CMAKE_COMMAND} "-DARGS=${args}" "-DEXPECT=${expect}" -DDIR=${CMAKE_BINARY_DIR}/e2e/refused_${name}
                   -P ${SEAL_REFUSED_DRIVER})
  set_tests_properties(e2e.refused_${name} PROPERTIES TIMEOUT 120 LABELS e2e)
endfunction()

set(game $<TARGET_FILE:seal-museum> --headless --frames 5 --data-dir ${CMAKE_BINARY_DIR}/e2e/refused_data)
set(tool $<TARGET_FILE:seal-museum-tool>)
seal_refused_test(unknown_flag "可用参数" ${game} --frobnicate)
seal_refused_test(script_directory "是目录" ${game} --script <DIR>)
seal_refused_test(tool_import_directory "是目录" ${tool} import ruins <DIR>)
seal_refused_test(tool_save_directory "不是文件" ${tool} save <DIR>)
seal_refused_test(tool_room_max "--room-max 需要 1 到 200" ${tool} ruins --width 40 --height 40 --seed 1 --room-max 2147483647)
seal_refused_test(tool_room_attempts "--room-attempts 需要" ${tool} ruins --width 40 --height 40 --seed 1 --room-attempts 2000000000)
seal_refused_test(autoplay_policy "--autoplay 需要一个策略" ${game} --autoplay lucky --days 3)
seal_refused_test(autoplay_days "--days 需要 1 到 100000" ${game} --autoplay idle --days 0)
seal_refused_test(autoplay_days_alone "--days 只用于 --autoplay" ${game} --days 3)
seal_refused_test(autoplay_with_script "不能与 --script 同时使用" ${game} --autoplay idle --days 1 --script x.txt)
