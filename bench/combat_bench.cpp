// A thousand simulated fights: a day-one curator against every shipped monster in turn, at 60
// frames a second and 1x, with the clip lengths of their figures (the balance work reads this).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "combat/model/combat_fight.hpp"
#include "core/model/config_manager.hpp"
#include "ui/art_kit.hpp"

namespace {

// Loads the shipped tables, then builds the curator and, for every monster row, an entity and its
// clip lengths before timing starts, so the loop measures the simulation alone. The vectors
// monsters and clips run in parallel: index k must stand for the same row in both.
void BM_ThousandFightsOfTheShippedMonsters(benchmark::State& state) {
    ConfigManager::Reset();
    if (!ConfigManager::Instance().LoadFromDirectory(std::filesystem::path(SEAL_BINARY_DIR) / "content" /
                                                     "tables")) {
        state.SkipWithError("imported tables not built");
        return;
    }
    const auto& rows = ConfigManager::Instance().monsterConfigs.GetList();
    CombatEntity curator;
    curator.name = "第1任馆主";
    curator.hp = curator.maxHp = 50;
    curator.san = 80;
    curator.maxSan = 100;
    curator.atk = 10;
    curator.atkSpeed = 1;
    curator.isPlayer = true;
    const auto figure = art::CuratorFigure();
    CombatClips curatorClips;
    // The index doubles as the PlayerSanState value, so slots 0 to 2 of attack and die follow that
    // enum's numeric order.
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string s(art::SanSuffix(static_cast<PlayerSanState>(i)));
        curatorClips.attack[i] = figure->ClipLength("attack" + s);
        curatorClips.die[i] = figure->ClipLength("die" + s);
    }
    std::vector<CombatEntity> monsters;
    std::vector<CombatClips> clips;
    for (const MonsterDetails& row : rows) {
        monsters.push_back(CombatEntity::ForMonster(row));
        const auto f = art::MonsterFigure(row.combatPrefabPath);
        // A row whose figure is not found still fights, with 0.5 for its attack and 0.8 for its
        // death.
        clips.push_back(
            CombatClips::Same(f ? f->ClipLength("attack") : 0.5f, f ? f->ClipLength("die") : 0.8f));
    }
    int wins = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            // Takes the monsters in turn and needs at least one row. With 30 rows, fight 30 is
            // back at row 0, and rows 0 to 9 get 34 fights, the others 33.
            const std::size_t k = static_cast<std::size_t>(i) % monsters.size();
            const SimulatedFight r = SimulateFight(curator, monsters[k], curatorClips, clips[k], 1);
            wins += r.playerWin;
            benchmark::DoNotOptimize(r.fightTime);
        }
    }
    // The wins add up over all iterations of 1000 fights each, so 2400 wins in 4 iterations are
    // reported as 600.
    state.counters["wins per 1000"] =
        benchmark::Counter(static_cast<double>(wins) / static_cast<double>(state.iterations()));
    ConfigManager::Reset();
}

BENCHMARK(BM_ThousandFightsOfTheShippedMonsters)->Unit(benchmark::kMillisecond);

}  // namespace
