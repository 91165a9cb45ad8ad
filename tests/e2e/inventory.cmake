# The inventory screens played through the real binary on seeded saves: one test per script,
# each on a fresh copy of its save; SAVE_CHECKS are "json path=value" pairs read back afterwards.
set(SEAL_INVENTORY_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts)

function(seal_inventory_test name)
  cmake_parse_arguments(ARG "" "SEED;SCRIPT" "SAVE_CHECKS" ${ARGN})
  string(REPLACE ";" "\\;" checks "${ARG_SAVE_CHECKS}")
  add_test(NAME e2e.${name}
           COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:seal-museum> -DDIR=${CMAKE_BINARY_DIR}/e2e/${name}
                   -DSEED=${SEAL_INVENTORY_SCRIPTS}/${ARG_SEED} -DSCRIPT=${SEAL_INVENTORY_SCRIPTS}/${ARG_SCRIPT}
                   -DCHECKS=${checks} -P ${SEAL_INVENTORY_SCRIPTS}/inventory_driver.cmake)
  set_tests_properties(e2e.${name} PROPERTIES TIMEOUT 300 LABELS e2e)
endfunction()

seal_inventory_test(inventory_double_tap_and_discard SEED inventory_museum_save.json
                    SCRIPT inventory_double_tap_discard.txt
                    SAVE_CHECKS "museumInfo.inventory.serializedItems.2.item._code=3204"
                                "playerInfo.inventory.serializedItems.5.item.stackCount=3")
seal_inventory_test(inventory_identify SEED inventory_museum_save.json SCRIPT inventory_identify.txt
                    SAVE_CHECKS "playerInfo.inventory.serializedItems.2.item.itemProperty.identifyStatus=1")
# 100 coins to start; the mythic heart sells for 6,000.
seal_inventory_test(inventory_sell_mythic SEED inventory_museum_save.json SCRIPT inventory_sell_mythic.txt
                    SAVE_CHECKS "playerInfo.coin=6100" "playerInfo.inventory.serializedItems.0.isNull=ON")
# 3 x 6 and 4 x 5 coins.
seal_inventory_test(inventory_batch_sell SEED inventory_museum_save.json SCRIPT inventory_batch_sell.txt
                    SAVE_CHECKS "playerInfo.coin=138" "playerInfo.inventory.serializedItems.4.isNull=ON"
                                "playerInfo.inventory.serializedItems.5.isNull=ON")
seal_inventory_test(inventory_prop_slot SEED inventory_museum_save.json SCRIPT inventory_prop_slot.txt
                    SAVE_CHECKS "playerInfo.playerProps.props.0=3401"
                                "playerInfo.inventory.serializedItems.10.item.stackCount=1")
seal_inventory_test(inventory_ruins_prop_bar SEED inventory_ruins_save.json SCRIPT inventory_ruins_prop_bar.txt)
