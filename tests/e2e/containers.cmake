# Loot containers through the real binary on seeded saves (the run of 灰雾镇, seed 4242, with a plain
# chest at 24 25, an altar cache at 19 27 and the purified reliquary at 25 23). Each test runs its
# scripts one after the other on one fresh data directory, so a later script sees a restart.
# The same driver as the advert runs (seal_ads_test, tests/e2e/ads.cmake).
seal_ads_test(containers_search SEED containers_run_save.json
              SCRIPTS containers_search.txt containers_reload.txt ARGS --seed 7)
seal_ads_test(containers_boss_purify SEED containers_boss_save.json SCRIPTS containers_boss_purify.txt
              ARGS --seed 7)
seal_ads_test(containers_advert_purify SEED containers_run_save.json
              SCRIPTS containers_advert_purify.txt ARGS --seed 7 --ad-seconds 1)
seal_ads_test(containers_gaze SEED containers_run_save.json SCRIPTS containers_gaze.txt
              ARGS --seed 7 --trigger-gaze)
seal_ads_test(containers_no_san SEED containers_no_san_save.json SCRIPTS containers_no_san.txt)
seal_ads_test(containers_test_fill SEED containers_run_save.json SCRIPTS containers_test_fill.txt
              ARGS --seed 7 --debug)
