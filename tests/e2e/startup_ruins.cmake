# The ruins end to end on seeded saves: the way home, the gaze across a restart, a death and
# the end of the game. Uses the start-up driver (one run per script on a fresh data directory).
seal_startup_test(ruins_return SCRIPTS ruins_return.txt SEED ruins_run_save.json)
seal_startup_test(ruins_gaze_restart SCRIPTS ruins_gaze_start.txt ruins_gaze_restart.txt SEED ruins_run_save.json)
seal_startup_test(ruins_death SCRIPTS ruins_death.txt SEED ruins_run_save.json)
seal_startup_test(ruins_game_over SCRIPTS ruins_game_over.txt SEED ruins_last_seal_save.json)
