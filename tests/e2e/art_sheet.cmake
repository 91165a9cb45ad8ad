# The art contact sheet from the command line: a PNG on success, a usage message and exit code 2
# without a file name.
add_test(NAME e2e.art_sheet
         COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:seal-museum> -DDIR=${CMAKE_BINARY_DIR}/e2e/art_sheet
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/art_sheet_driver.cmake)
set_tests_properties(e2e.art_sheet PROPERTIES TIMEOUT 300 LABELS e2e)
