# End-to-end runs of a small engine-only program: command line, scripts, exit codes, screenshots.
# Included by tests/CMakeLists.txt; also run with -P as the driver of each test.

if(CMAKE_SCRIPT_MODE_FILE)
  include(${CMAKE_CURRENT_LIST_DIR}/scripts/time_limit.cmake)
  seal_time_limit(run_limit 60)
  # Driver: DEMO, ARGS ("|"-separated), EXPECT_FAIL (ON: non-zero exit wanted), EXPECT_OUTPUT (regex),
  # EXPECT_FILE (a file that must exist afterwards), EXPECT_LOG (text that log.txt in DATA_DIR must hold).
  string(REPLACE "|" ";" args "${ARGS}")
  file(REMOVE_RECURSE "${DATA_DIR}")
  execute_process(COMMAND "${DEMO}" ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT ${run_limit})
  set(all "${out}${err}")
  if(EXPECT_FAIL AND rc EQUAL 0)
    message(FATAL_ERROR "expected a failing exit, got 0\n${all}")
  elseif(NOT EXPECT_FAIL AND NOT rc EQUAL 0)
    message(FATAL_ERROR "expected exit 0, got ${rc}\n${all}")
  endif()
  if(EXPECT_OUTPUT AND NOT all MATCHES "${EXPECT_OUTPUT}")
    message(FATAL_ERROR "output does not match '${EXPECT_OUTPUT}':\n${all}")
  endif()
  if(EXPECT_FILE AND NOT EXISTS "${EXPECT_FILE}")
    message(FATAL_ERROR "missing ${EXPECT_FILE}\n${all}")
  endif()
  if(EXPECT_LOG)
    file(READ "${DATA_DIR}/log.txt" log)
    string(FIND "${log}" "${EXPECT_LOG}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "log.txt lacks '${EXPECT_LOG}':\n${log}")
    endif()
  endif()
  return()
endif()

add_executable(runtime-demo ${CMAKE_CURRENT_LIST_DIR}/runtime_demo_main.cpp)
target_link_libraries(runtime-demo PRIVATE engine)
seal_warnings(runtime-demo)

set(RUNTIME_E2E_DRIVER ${CMAKE_CURRENT_LIST_FILE})
set(RUNTIME_E2E_DIR ${CMAKE_CURRENT_BINARY_DIR}/runtime-e2e)

# runtime_e2e(name SCRIPT text ARGS a|b EXPECT_FAIL OUTPUT regex FILE path LOG text DATA_DIR dir)
function(runtime_e2e name)
  cmake_parse_arguments(E "EXPECT_FAIL" "SCRIPT;ARGS;OUTPUT;FILE;LOG;DATA_DIR" "" ${ARGN})
  set(dir ${RUNTIME_E2E_DIR}/${name})
  if(NOT DEFINED E_DATA_DIR)
    set(E_DATA_DIR ${dir}/data)
  endif()
  set(args "--headless|--data-dir|${E_DATA_DIR}")
  if(DEFINED E_SCRIPT)
    file(WRITE ${RUNTIME_E2E_DIR}/${name}.txt "${E_SCRIPT}")
    string(APPEND args "|--script|${RUNTIME_E2E_DIR}/${name}.txt")
  endif()
  if(E_ARGS)
    string(APPEND args "|${E_ARGS}")
  endif()
  add_test(NAME runtime-e2e-${name}
           COMMAND ${CMAKE_COMMAND} -DDEMO=$<TARGET_FILE:runtime-demo> "-DARGS=${args}" -DDATA_DIR=${E_DATA_DIR}
                   -DEXPECT_FAIL=${E_EXPECT_FAIL} "-DEXPECT_OUTPUT=${E_OUTPUT}" "-DEXPECT_FILE=${E_FILE}"
                   "-DEXPECT_LOG=${E_LOG}" -P ${RUNTIME_E2E_DRIVER})
endfunction()

runtime_e2e(script-passes
  SCRIPT "# start-up, then the scene\nwait-scene DemoScene\nexpect-scene DemoScene\nexpect-log 演示场景已加载\nwait 0.5\nlog 脚本结束\n"
  OUTPUT "场景 DemoScene 已激活，第 32 帧"
  LOG "脚本结束")
runtime_e2e(expectation-fails
  SCRIPT "wait-scene DemoScene\nexpect-scene LoginScene\nlog 不该到这里\n"
  EXPECT_FAIL
  OUTPUT "expectation-fails.txt:2: expect-scene: 期望 LoginScene，实际 DemoScene")
runtime_e2e(quit-code
  SCRIPT "quit 4\n"
  EXPECT_FAIL)
runtime_e2e(bad-script
  SCRIPT "wait 1\njump 3\n"
  EXPECT_FAIL
  OUTPUT "bad-script.txt:2: 未知命令 jump")
runtime_e2e(frames-and-screenshot
  ARGS "--frames|5|--screenshot|${RUNTIME_E2E_DIR}/frames-and-screenshot/shot.png|--greet|馆长"
  FILE "${RUNTIME_E2E_DIR}/frames-and-screenshot/shot.png"
  LOG "你好，馆长")
runtime_e2e(bad-command-line
  ARGS "--frames|many"
  EXPECT_FAIL
  OUTPUT "--frames 需要一个不小于 0 的整数")
runtime_e2e(frames-run-out
  SCRIPT "wait-scene DemoScene\nwait 10\nlog 不该到这里\n"
  ARGS "--frames|60"
  EXPECT_FAIL
  OUTPUT "脚本未执行完：60 帧用完时停在 frames-run-out.txt:2 wait")
runtime_e2e(data-dir-unusable
  DATA_DIR "/proc/seal-museum-cannot-be-here"
  ARGS "--frames|5"
  EXPECT_FAIL
  OUTPUT "无法创建数据目录 /proc/seal-museum-cannot-be-here")
runtime_e2e(seed-needs-a-random-source
  ARGS "--seed|5|--frames|5"
  EXPECT_FAIL
  OUTPUT "--seed：游戏没有注册可播种的随机源")
runtime_e2e(bad-seed
  ARGS "--seed|five|--clock-offset|soon"
  EXPECT_FAIL
  OUTPUT "--seed 需要一个 0 到 4294967295 的整数.*--clock-offset 需要一个整数秒数")
