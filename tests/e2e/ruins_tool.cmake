# The ruins preview command, as designers run it.
add_test(NAME e2e.ruins_tool_json
         COMMAND seal-museum-tool ruins --width 24 --height 20 --seed 11 --json --road-tiles 3 --wall-tiles 2)
set_tests_properties(e2e.ruins_tool_json PROPERTIES LABELS e2e
  PASS_REGULAR_EXPRESSION "\"width\".*\"height\".*\"grid\".*\"rooms\".*\"entrance\".*\"exits\".*\"corridorMonsterPoints\".*\"protectedCells\".*\"roadTiles\".*\"wallTiles\"")

add_test(NAME e2e.ruins_tool_shipped_level
         COMMAND seal-museum-tool ruins --map 101 --level 10101 --seed 5 --tables ${CMAKE_BINARY_DIR}/content/tables)
set_tests_properties(e2e.ruins_tool_shipped_level PROPERTIES LABELS e2e PASS_REGULAR_EXPRESSION "E.*X|X.*E")

foreach(bad "--width;abc;--height;10;--seed;1" "--map;101;--level;99999;--seed;1" "--bogus")
  string(MAKE_C_IDENTIFIER "${bad}" id)
  add_test(NAME e2e.ruins_tool_rejects${id} COMMAND seal-museum-tool ruins ${bad} --tables ${CMAKE_BINARY_DIR}/content/tables)
  set_tests_properties(e2e.ruins_tool_rejects${id} PROPERTIES LABELS e2e WILL_FAIL TRUE)
endforeach()

# Generator options reach the generator: one 6 x 6 room, then the boss room, and no exit.
add_test(NAME e2e.ruins_tool_size_options
         COMMAND seal-museum-tool ruins --width 30 --height 30 --seed 3 --max-rooms 1 --exits 3
                 --room-min 6 --room-max 6 --room-attempts 50 --json)
set_tests_properties(e2e.ruins_tool_size_options PROPERTIES LABELS e2e
  PASS_REGULAR_EXPRESSION "\"rooms\": \\[[^{]*{\"x\":[0-9]+,\"y\":[0-9]+,\"w\":6,\"h\":6,[^}]*\"isBossRoom\":false},[^{]*{[^}]*\"isBossRoom\":true}[^{]*\\].*\"exits\": \\[\\]")
