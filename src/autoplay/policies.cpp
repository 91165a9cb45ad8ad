// The ways of playing. Each is a small class that decides from what the screens show and the
// curator's numbers, and acts only through the bot's taps, drags and walks.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <functional>

#include "autoplay/bot.hpp"
#include "autoplay/museum_chores.hpp"

namespace autoplay {

namespace {

// Never sets out; ends every day at once (lying flat, or resting if the task is somehow done).
class IdlePolicy : public Policy {
  public:
    const char* name() const override { return "idle"; }
    engine::Routine PlayDay(Bot& bot) override {
        bot.Note(bot.TodayTaskDone() ? "休整" : "不出门，躺平");
        co_await bot.EndDay();
    }
};

// Safe containers only, a San reserve of about a third, leaves before the circle gets close, the
// best affordable task, rests when the task is done.
class CarefulPolicy : public Policy {
  public:
    const char* name() const override { return "careful"; }
    std::optional<ExploreStyle> ruinsStyle() const override { return ExploreStyle::Careful; }
    engine::Routine PlayDay(Bot& bot) override {
        MuseumChores chores(bot);
        const auto h = bot.Count();
        if (h && h->maxSan > 0 && h->san * 3 < h->maxSan)
            bot.Note(fmt::format("San {0} 低于三分之一，今天不出门", h->san));
        else
            co_await chores.Explore(ExploreStyle::Careful);
        // The task before the cases, so that no exhibit takes what the task asks for; what
        // neither the task nor a case can use is sold for the coins the next task may need.
        co_await chores.SubmitTask(TaskStyle::ItemsOnly);
        co_await chores.ExhibitAll();
        co_await chores.SellSurplus(/*keepUseful=*/true);
        co_await chores.SubmitTask(TaskStyle::BestAffordable);
        co_await bot.EndDay();
    }
};

// Every container, fights everything, tops up tasks with coins.
class GreedyPolicy : public Policy {
  public:
    const char* name() const override { return "greedy"; }
    std::optional<ExploreStyle> ruinsStyle() const override { return ExploreStyle::Greedy; }
    engine::Routine PlayDay(Bot& bot) override {
        MuseumChores chores(bot);
        co_await chores.Explore(ExploreStyle::Greedy);
        co_await chores.ExhibitAll();
        co_await chores.SellSurplus(/*keepUseful=*/false);
        co_await chores.SubmitTask(TaskStyle::BestWithCoins);
        co_await chores.UnlockAreas();
        co_await bot.EndDay();
    }
};

// Any legal action, drawn from the run's seed, for the soak.
class RandomPolicy : public Policy {
  public:
    const char* name() const override { return "random"; }
    std::optional<ExploreStyle> ruinsStyle() const override { return ExploreStyle::Random; }
    engine::Routine PlayDay(Bot& bot) override {
        MuseumChores chores(bot);
        std::uniform_int_distribution<int> count(1, 6);
        const int actions = count(bot.rng());
        // Most days start with a trip out, as most players' do.
        if (bot.rng()() % 4 != 0) co_await chores.Explore(ExploreStyle::Random);
        for (int i = 0; i < actions && !bot.failed(); ++i) {
            std::uniform_int_distribution<int> pick(0, 6);
            switch (pick(bot.rng())) {
                case 0:
                    co_await chores.PeekBackpack();
                    break;
                case 1:
                    co_await chores.ExhibitOne();
                    break;
                case 2:
                    co_await chores.OpenAndCloseCase();
                    break;
                case 3:
                    co_await chores.UnlockAreas();
                    break;
                case 4:
                    co_await chores.SellSurplus(bot.rng()() % 2 == 0);
                    break;
                case 5:
                    co_await chores.Explore(ExploreStyle::Random);
                    break;
                default:
                    co_await chores.SubmitTask(static_cast<TaskStyle>(bot.rng()() % 3));
                    break;
            }
        }
        // Most days end with a try at the task, so that a run lasts long enough to soak.
        if (bot.rng()() % 4 != 0) {
            co_await chores.SellSurplus(/*keepUseful=*/true);
            co_await chores.SubmitTask(TaskStyle::BestAffordable);
        }
        co_await bot.EndDay();
    }
};

}  // namespace

std::unique_ptr<Policy> MakePolicy(std::string_view name) {
    if (name == "idle") return std::make_unique<IdlePolicy>();
    if (name == "careful") return std::make_unique<CarefulPolicy>();
    if (name == "greedy") return std::make_unique<GreedyPolicy>();
    if (name == "random") return std::make_unique<RandomPolicy>();
    return nullptr;
}

const std::vector<std::string>& PolicyNames() {
    static const std::vector<std::string> names = {"careful", "greedy", "idle", "random"};
    return names;
}

}  // namespace autoplay
