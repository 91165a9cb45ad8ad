// The command line of an autoplay run and its start.
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <system_error>

#include "autoplay/bot.hpp"
#include "engine/host/app.hpp"
#include "engine/runtime/routine.hpp"
#include "engine/runtime/runtime.hpp"

namespace autoplay {

namespace {

// Owns the run's bot for the rest of the process, because the detached coroutine, the log sink and
// the frame hook all keep a pointer to it.
std::unique_ptr<Bot>& TheBot() {
    static std::unique_ptr<Bot> bot;
    return bot;
}

std::string PolicyList() {
    std::string list;
    for (const std::string& n : PolicyNames()) list += (list.empty() ? "" : "、") + n;
    return list;
}

}  // namespace

void RegisterFlags() {
    engine::CommandLine::RegisterFlag("--autoplay", "自动游玩：策略 careful、greedy、idle 或 random");
    engine::CommandLine::RegisterFlag("--days", "自动游玩的游戏天数");
    engine::CommandLine::RegisterFlag("--report", "自动游玩报告（JSON，旁边写同名 PNG 图表）");
    engine::CommandLine::RegisterFlag("--no-render", "自动游玩时不绘制画面");
}

// Gives none and leaves error alone when no autoplay was asked for, and gives none with a reason
// when the flags are wrong, so the caller must look at both. On success it also settles cmd's
// seed, headless mode and data directory, so it has to run before the App is built from cmd.
std::optional<Options> ReadOptions(engine::CommandLine& cmd, std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (!cmd.Has("--autoplay")) {
        for (const char* flag : {"--days", "--report", "--no-render"})
            if (cmd.Has(flag)) return fail(std::string(flag) + " 只用于 --autoplay");
        return std::nullopt;
    }
    Options o;
    o.policy = cmd.Value("--autoplay").value_or("");
    if (!MakePolicy(o.policy))
        return fail("--autoplay 需要一个策略：" + PolicyList() + "（实际 \"" + o.policy + "\"）");
    const std::string days = cmd.Value("--days").value_or("");
    int n = 0;
    auto [end, ec] = std::from_chars(days.data(), days.data() + days.size(), n);
    // The whole text must be a number: "12x" stops at the x, short of the text's end, and is
    // refused, as are an empty text, 0 and 100001.
    if (days.empty() || ec != std::errc() || end != days.data() + days.size() || n < 1 || n > 100000)
        return fail("--days 需要 1 到 100000 之间的天数");
    o.days = n;
    if (cmd.Has("--report")) {
        o.report = cmd.Value("--report").value_or("");
        if (o.report.empty()) return fail("--report 需要一个文件名");
    }
    o.render = !cmd.Has("--no-render");
    // Every draw of the game derives from the seed, so a run repeats exactly.
    if (!cmd.seed) cmd.seed = 1;
    o.seed = *cmd.seed;
    cmd.headless = true;
    // Without a directory of its own, a run never touches a player's save.
    if (cmd.dataDir.empty()) {
        std::error_code ec2;
        std::filesystem::path dir = std::filesystem::temp_directory_path(ec2) /
                                    ("seal-museum-autoplay-" + std::to_string(::getpid()));
        // Process ids are reused, so a directory left by an earlier run with the same id is
        // removed; its save would otherwise be there at the start.
        std::filesystem::remove_all(dir, ec2);
        cmd.dataDir = dir.string();
    }
    return o;
}

void Start(const Options& options) {
    engine::Runtime::SetDrawFrames(options.render);
    TheBot() = std::make_unique<Bot>(options, MakePolicy(options.policy));
    engine::Routines::StartDetached(TheBot()->Main());
}

}  // namespace autoplay
