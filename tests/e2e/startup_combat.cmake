# Fights end to end on seeded saves (level 10101, seed 4242): a passive monster by the attack
# button won by skipping, its container and orb, an active one's ambush; the speed button with 2x
# unlocked; an ambush fought to its end; a lost fight's death.
seal_startup_test(combat_win SCRIPTS combat_win.txt SEED combat_run_save.json)
seal_startup_test(combat_loss SCRIPTS combat_loss.txt SEED combat_loss_save.json)
seal_startup_test(combat_ambush SCRIPTS combat_ambush.txt SEED combat_run_save.json)
seal_startup_test(combat_button SCRIPTS combat_button.txt SEED combat_run_save.json)
