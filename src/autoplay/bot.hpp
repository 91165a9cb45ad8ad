#pragma once
// The autoplay bot: plays the real game through the automation commands a play-test script uses
// (taps and drags on the screens' objects, movement input along found paths, confirmations), asks
// its policy what to do each day, and checks the game after every action and every day.
// Each day's decisions and outcomes go to the log under kLogPrefix.
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "autoplay/holdings.hpp"
#include "autoplay/report.hpp"
#include "engine/runtime/routine.hpp"

namespace engine {
class CommandLine;
}

namespace autoplay {

inline constexpr const char* kLogPrefix = "[自动]";

// Screens and buttons the bot taps.
namespace paths {
inline constexpr const char* kRest = "MuseumScene/Canvas/MuseumUI/RightBtn";
inline constexpr const char* kPopupConfirm = "Persistent/GlobalHintManager/BoxPopupUI/Panel/RightButton";
inline constexpr const char* kPopupCancel = "Persistent/GlobalHintManager/BoxPopupUI/Panel/LeftButton";
inline constexpr const char* kSettlement = "Persistent/GlobalHintManager/Screens/DailySettlementUI";
inline constexpr const char* kGameOver = "Persistent/GlobalHintManager/Screens/GameOverUI";
}  // namespace paths

struct Options {
    std::string policy;
    int days = 0;
    std::uint32_t seed = 1;
    std::string report;  // "" : none
    bool render = true;
};

class Bot;

enum class ExploreStyle { Careful, Greedy, Random };

// A way of playing. PlayDay makes the day's choices and ends the day (Bot::EndDay).
class Policy {
  public:
    virtual ~Policy() = default;
    virtual const char* name() const = 0;
    virtual engine::Routine PlayDay(Bot& bot) = 0;
    // How it explores the ruins; none for a policy that never sets out.
    virtual std::optional<ExploreStyle> ruinsStyle() const { return std::nullopt; }
};

std::unique_ptr<Policy> MakePolicy(std::string_view name);
const std::vector<std::string>& PolicyNames();

class Bot {
  public:
    // Seconds of game time a screen may keep the player's input blocked.
    static constexpr double kBlockedLimit = 8.0;
    // Real seconds one frame may take before the run fails: a hang, not a slow machine (tests
    // run side by side; a sanitizer build is several times slower, most of all in the frames
    // that draw a scene's pictures).
#if defined(__SANITIZE_ADDRESS__)
    static constexpr double kFrameLimit = 40.0;
#else
    static constexpr double kFrameLimit = 10.0;
#endif

    Bot(Options options, std::unique_ptr<Policy> policy);
    ~Bot();
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    // The whole run: waits for the museum, plays the days, writes the report, quits the app.
    engine::Routine Main();

    // ---- what a player can do (each followed by the checks) ----
    // Taps an object once it can be tapped; fails the run when input stays blocked.
    engine::Routine Tap(std::string path, Flow flow = Flow::Keep);
    engine::Routine Drag(std::string from, std::string to, Flow flow = Flow::Keep);
    engine::Routine LongPressDrag(std::string from, std::string to, Flow flow = Flow::Keep);
    // Along a found path. Interruptible: a walk that stops short (a fight on the way) is no
    // failure; arrived() says whether it got there.
    engine::Routine WalkTo(int x, int y, bool interruptible = false);
    bool arrived() const { return arrived_; }
    // The checks after something the game did by itself (a fight that ended, a death).
    void Settle(Flow flow) { CheckAfterAction(flow); }
    engine::Routine PressKey(std::string key, Flow flow = Flow::Keep);
    engine::Routine Wait(double seconds);
    // Rest when today's task is done, else lie flat; waits for the settlement and the museum's
    // return, or for the end of the game.
    engine::Routine EndDay();

    // ---- what a player can see ----
    static bool Shown(std::string_view path);
    // Shown, on screen, and the first thing under its centre (nothing covers it).
    static bool Tappable(std::string_view path);
    // Why a path cannot be tapped now: missing, hidden, off screen or what covers it.
    static std::string WhyNotTappable(std::string_view path);
    static std::string ActiveScene();
    // The count of the save as the game would write it now (none after the game ended).
    std::optional<Holdings> Count() const;
    bool TodayTaskDone() const;
    bool GameOver() const;

    // The day's log line: "[自动] 第N天 …".
    void Note(std::string_view text);
    // The policy wanted this, the game does not offer it yet; noted once per run.
    void Skip(std::string_view what);
    void Fail(std::string_view why);
    bool failed() const { return !report_.failures.empty(); }
    std::mt19937& rng() { return rng_; }
    int day() const { return day_; }

  private:
    engine::Routine RunLine(std::string line, Flow flow, bool mayFail = false);
    // A story dialogue over the screen: skipped as a player in a hurry would; a played advert:
    // closed.
    engine::Routine SkipDialogue();
    engine::Routine WaitTappable(std::string path);
    void CheckAfterAction(Flow flow);
    void CheckSaveFile();
    void CheckErrors();
    DayRecord Today(const std::string& settlement) const;
    void RecordDay(const std::string& settlement);
    void Finish();
    void OnFrame();

    Options options_;
    std::unique_ptr<Policy> policy_;
    std::mt19937 rng_;
    Report report_;
    Ledger ledger_;
    int day_ = 0;
    bool arrived_ = false;
    bool lastLineFailed_ = false;
    int dayActions_ = 0;
    std::string lastSettlement_;
    std::vector<std::string> curatorUids_;
    std::vector<std::string> errors_;
    std::string lastSaveText_;
    struct FrameWatch;
    std::unique_ptr<FrameWatch> frames_;
    int sink_ = 0;
    int frameHook_ = 0;
};

// The command line: registers --autoplay, --days, --report and --no-render.
void RegisterFlags();
// The options when --autoplay is given: none without it, none with error set when they are wrong.
// An autoplay run is headless, seeded (1 unless --seed says otherwise) and, without --data-dir,
// plays in a fresh directory of its own so that no player's save is touched.
std::optional<Options> ReadOptions(engine::CommandLine& cmd, std::string* error);
// Starts the bot once the app is initialised; it quits the app when done.
void Start(const Options& options);

}  // namespace autoplay
