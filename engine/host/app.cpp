/*
 * Turns the command line into settings, then brings the engine up, runs the frame loop and
 * produces the process exit code. Parsing collects errors without stopping; App::Init logs them
 * and refuses to start. Flags that the engine does not know are kept aside and checked there
 * against those the game registered, so registration must come before Init. Run works only after a
 * successful Init, and the destructor resets process-wide state before closing the host.
 */
#include "engine/host/app.hpp"

#include <charconv>
#include <limits>
#include <tuple>

#include "engine/base/files.hpp"
#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"
#include "engine/base/wall_clock.hpp"
#include "engine/input/input.hpp"
#include "engine/render/renderer2d.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/runtime/script.hpp"
#include "engine/runtime/script_hooks.hpp"
#include "engine/runtime/time.hpp"
#include "engine/sdl/sdl_host.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

// ---- CommandLine ------------------------------------------------------------------------------------

CommandLine CommandLine::Parse(int argc, const char* const* argv) {
    // Skips argv[0], the program name.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Parse(args);
}

// Accepts both "--name=value" and "--name value". An engine option given twice keeps its last
// valid value, and an error in either occurrence still stops Init.
CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine cl;
    // A bare "--" is not a flag, and neither is anything with a single dash, so "--clock-offset
    // -3600" takes -3600 as its value.
    auto isFlag = [](const std::string& s) { return s.size() > 2 && s.rfind("--", 0) == 0; };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!isFlag(a)) {
            cl.errors.push_back("无法识别的参数：" + a);
            continue;
        }
        std::string name = a, value;
        bool hasValue = false;
        if (auto eq = a.find('='); eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            hasValue = true;
        } else if (i + 1 < args.size() && !isFlag(args[i + 1])) {
            // Advancing i consumes the next argument, so it is not then reported as unrecognised.
            // This holds for flags without a value too, which is why "--headless foo" ends in an
            // error below.
            value = args[++i];
            hasValue = true;
        }
        // For text options: a missing value and an empty one, as in "--script=", are both errors.
        auto needValue = [&](std::string& out) {
            if (!hasValue || value.empty())
                cl.errors.push_back(name + " 需要一个值");
            else
                out = value;
        };
        if (name == "--headless") {
            cl.headless = true;
            if (hasValue) cl.errors.push_back("--headless 不带值：" + value);
        } else if (name == "--frames") {
            long long n = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            // The end check makes the whole text count: "10x" parses as 10 but stops before the x
            // and is refused.
            if (!hasValue || ec != std::errc() || end != value.data() + value.size() || n < 0)
                cl.errors.push_back("--frames 需要一个不小于 0 的整数");
            else
                cl.frames = n;
        } else if (name == "--seed") {
            // Parsed in a wider type than the seed, so that negative and too large numbers can be
            // told apart from valid ones before the cast.
            long long n = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (!hasValue || ec != std::errc() || end != value.data() + value.size() || n < 0 ||
                n > std::numeric_limits<std::uint32_t>::max())
                cl.errors.push_back("--seed 需要一个 0 到 4294967295 的整数");
            else
                cl.seed = static_cast<std::uint32_t>(n);
        } else if (name == "--clock-offset") {
            std::string_view v = value;
            // from_chars does not accept a leading plus, so "+3600" loses it here; a minus is
            // handled by from_chars itself.
            if (!v.empty() && v.front() == '+') v.remove_prefix(1);
            long long n = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (!hasValue || v.empty() || ec != std::errc() || end != v.data() + v.size())
                cl.errors.push_back("--clock-offset 需要一个整数秒数");
            else
                cl.clockOffset = n;
        } else if (name == "--size") {
            // "540x960": both sides whole pixels, from a thumbnail up to a large monitor.
            int w = 0, h = 0;
            // For "540x960" the x is at index 3: the width is read from characters 0 to 2 and the
            // height from 4 to 6, and each must fill its part exactly.
            const std::size_t x = value.find('x');
            bool ok = hasValue && x != std::string::npos;
            if (ok) {
                const char* b = value.data();
                auto [we, wc] = std::from_chars(b, b + x, w);
                auto [he, hc] = std::from_chars(b + x + 1, b + value.size(), h);
                ok = wc == std::errc() && we == b + x && hc == std::errc() && he == b + value.size();
            }
            if (!ok || w < 64 || h < 64 || w > 8192 || h > 8192)
                cl.errors.push_back("--size 需要宽x高（64 到 8192 像素），例如 1080x1920");
            else
                cl.size = std::pair{w, h};
        } else if (name == "--script") {
            needValue(cl.script);
        } else if (name == "--screenshot") {
            needValue(cl.screenshot);
        } else if (name == "--data-dir") {
            needValue(cl.dataDir);
        } else {
            // Not an error yet, as the game may have registered it; UnknownFlagsError decides that
            // later.
            cl.flags_[name] = value;
        }
    }
    return cl;
}

namespace {

// Built on first use, so a flag can be registered while other files are still being initialised.
// The map keeps the names sorted for the help text.
std::map<std::string, std::string, std::less<>>& GameFlags() {
    static std::map<std::string, std::string, std::less<>> flags;
    return flags;
}

const std::vector<std::pair<std::string, std::string>>& EngineFlags() {
    static const std::vector<std::pair<std::string, std::string>> flags = {
        {"--headless", "无窗口运行"},
        {"--frames", "运行 N 帧后退出"},
        {"--script", "运行自动化脚本文件"},
        {"--screenshot", "退出前截图到文件"},
        {"--data-dir", "数据目录"},
        {"--seed", "随机种子"},
        {"--clock-offset", "墙上时钟偏移（秒）"},
        {"--size", "窗口大小 宽x高"}};
    return flags;
}

}  // namespace

// Registering the same name again replaces its help text.
void CommandLine::RegisterFlag(std::string name, std::string help) {
    GameFlags()[std::move(name)] = std::move(help);
}

std::vector<std::pair<std::string, std::string>> CommandLine::KnownFlags() {
    // A copy, so adding the game's flags leaves the engine's table as it is. Engine flags come
    // first, in table order, then the game's by name.
    auto known = EngineFlags();
    for (const auto& [name, help] : GameFlags()) known.emplace_back(name, help);
    return known;
}

// Compares with the game's flags alone, because Parse handles the engine's own and never puts them
// in flags_. Returns an empty string when nothing is unknown, otherwise the unknown names followed
// by the full list of flags.
std::string CommandLine::UnknownFlagsError() const {
    std::string unknown;
    for (const auto& [name, value] : flags_)
        if (!GameFlags().contains(name)) unknown += (unknown.empty() ? "" : " ") + name;
    if (unknown.empty()) return {};
    std::string list;
    for (const auto& [name, help] : KnownFlags()) list += "\n  " + name + "  " + help;
    return "未知参数：" + unknown + "\n可用参数：" + list;
}

bool CommandLine::Has(std::string_view flag) const { return flags_.find(flag) != flags_.end(); }

// A flag given without a value yields an empty string; nullopt means that it was not given at all.
std::optional<std::string> CommandLine::Value(std::string_view flag) const {
    auto it = flags_.find(flag);
    if (it == flags_.end()) return std::nullopt;
    return it->second;
}

// ---- App ----------------------------------------------------------------------------------------------

namespace {
App* current = nullptr;
}

struct App::Impl {
    SdlHost host;
    std::unique_ptr<ScriptRunner> script;
    bool ready = false;
    int listener = 0;
};

App::App(AppConfig config, CommandLine commandLine)
    : config_(std::move(config)), commandLine_(std::move(commandLine)), impl_(std::make_unique<Impl>()) {
    // A size from the command line overrides the game's configuration, before Init opens the
    // window with it.
    if (commandLine_.size) std::tie(config_.width, config_.height) = *commandLine_.size;
    current = this;
}

App::~App() {
    // Objects go first (their OnDestroy may still release textures or sounds), then every
    // process-wide state, engine and game.
    engine::ResetAll();
    // The surface is detached while the renderer still exists, so this has to come before Close.
    // The check covers an App whose Init failed before there was a renderer.
    if (impl_->host.renderer()) Renderer2D::SetSoftwareSurface(impl_->host.renderer(), nullptr);
    impl_->host.Close();
    Log::SetFile({});
    // A newer App may have taken the place since, and then it stays current.
    if (current == this) current = nullptr;
}

App* App::Current() { return current; }

// Stops at the first step that fails, returning false with the reason logged; ready is set only at
// the end. The data directory must be set before anything uses files::InData, and the script is
// loaded before the window opens, so a bad script ends the start without one.
bool App::Init() {
    for (const auto& e : commandLine_.errors) Log::Error(e);
    if (!commandLine_.errors.empty()) return false;
    if (std::string unknown = commandLine_.UnknownFlagsError(); !unknown.empty()) {
        Log::Error(unknown);
        return false;
    }

    UiSystem::Install();
    // Capture from the start so that expect-log sees the start-up lines.
    if (!commandLine_.script.empty()) impl_->script = std::make_unique<ScriptRunner>();

    files::SetDataDir(commandLine_.dataDir.empty() ? files::DefaultDataDir(config_.appName)
                                                   : std::filesystem::path(commandLine_.dataDir));
    std::error_code ec;
    std::filesystem::create_directories(files::DataDir(), ec);
    // Checks the error code and not the return value, as create_directories also returns false
    // when the directory already exists.
    if (ec) {
        Log::ErrorF("无法创建数据目录 {0}：{1}", files::DataDir().string(), ec.message());
        return false;
    }
    // One run per file: the previous run's log is kept beside it, so the file never grows without end.
    if (files::Exists(files::InData("log.txt")))
        files::Move(files::InData("log.txt"), files::InData("log-prev.txt"));
    Log::SetFile(files::InData("log.txt"));

    WallClock::SetOffset(std::chrono::seconds(commandLine_.clockOffset));
    // A seed that nothing can use stops the start, as the run would not be repeatable as asked.
    if (commandLine_.seed && !ScriptHooks::Seed(*commandLine_.seed)) {
        Log::Error("--seed：游戏没有注册可播种的随机源");
        return false;
    }

    Runtime::SetHeadless(commandLine_.headless);
    // Headless runs set a fixed step in place of real time; 0.0 is passed for windowed ones.
    Time::SetFixedFrameStep(commandLine_.headless ? Time::kHeadlessFrameStep : 0.0);

    if (impl_->script) {
        std::string error;
        if (!impl_->script->LoadFile(commandLine_.script, &error)) {
            Log::Error(error);
            return false;
        }
    }

    // Comes before Open because SDL reads some hints only while it starts up or creates a window.
    Input::ConfigureHints();
    std::string error;
    if (!impl_->host.Open({config_.title, config_.width, config_.height, commandLine_.headless}, &error)) {
        Log::Error(error);
        return false;
    }
    Runtime::SetRenderOutput(impl_->host.window(), impl_->host.renderer());
    if (impl_->host.surface()) Renderer2D::SetSoftwareSurface(impl_->host.renderer(), impl_->host.surface());

    // Window size and renderer output can differ on high-density displays: a 540x960 window may
    // have 1080x1920 output pixels. Both start from the configured size, which stands when there
    // is no window or renderer to ask.
    auto updateMapping = [this] {
        int ww = config_.width, wh = config_.height, sw = config_.width, sh = config_.height;
        if (impl_->host.window()) SDL_GetWindowSize(impl_->host.window(), &ww, &wh);
        if (impl_->host.renderer()) SDL_GetRendererOutputSize(impl_->host.renderer(), &sw, &sh);
        Input::SetSurfaceMapping({static_cast<float>(ww), static_cast<float>(wh)},
                                 {static_cast<float>(sw), static_cast<float>(sh)});
    };
    updateMapping();
    impl_->listener = Runtime::AddEventListener([this, updateMapping](const SDL_Event& e) {
        // Ignoring key repeats keeps a held F11 from switching back and forth.
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat)
            impl_->host.ToggleFullscreen();
        // SDL sends this event for changes made by the user and by the program alike, so the
        // mapping also follows resizes made in code.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateMapping();
    });
    impl_->ready = true;
    return true;
}

// Returns 0 for success. Runs frames until a quit request, the frame limit or the script ends the
// loop, then handles an unfinished script and the screenshot, either of which can turn a 0 into 1.
int App::Run() {
    if (!impl_->ready) return 1;
    ScriptRunner* script = impl_->script.get();
    const bool headless = commandLine_.headless;
    long long frames = 0;
    int exitCode = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());

    while (!Runtime::QuitRequested()) {
        // Checked before the frame, so "--frames 0" runs none and goes straight to the steps after
        // the loop.
        if (commandLine_.frames && frames >= *commandLine_.frames) break;
        Uint64 now = SDL_GetPerformanceCounter();
        double measured = static_cast<double>(now - last) / freq;
        last = now;
        Runtime::Frame(measured);
        ++frames;
        // The script starts after the first frame, once start-up has had its frame.
        if (script && !script->started()) script->Start();
        // Checked before the quit request, so a script that has failed gives 1 whatever exit code
        // it asked for.
        if (script && script->failed()) {
            exitCode = 1;
            break;
        }
        if (script && script->quitRequested()) {
            // The script's code goes through Runtime and is read back after the loop by ExitCode.
            Runtime::RequestQuit(script->exitCode());
            break;
        }
        // Without a window nobody can close the program, so the end of the script ends the run; a
        // windowed run stays open.
        if (script && headless && script->finished()) break;
        if (!headless) {
            // Keep near 60 frames a second when the display does not pace us.
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
            // A frame that took 5 ms leaves about 11.67 ms, cut to a delay of 11. When presenting
            // already waited for the display, little or nothing is left to wait.
            if (spent < 1.0 / 60.0) SDL_Delay(static_cast<Uint32>((1.0 / 60.0 - spent) * 1000.0));
        }
    }
    // Keeps the 1 of a failed script instead of replacing it with the runtime's code.
    if (exitCode == 0) exitCode = Runtime::ExitCode();
    // Running out of frames in the middle of a script is a failed run, not a quiet success.
    if (script && commandLine_.frames && frames >= *commandLine_.frames && !script->finished() &&
        !script->quitRequested()) {
        // There may be no current line, so the place where the script stopped is logged only if
        // known.
        const ScriptLine* line = script->currentLine();
        if (line) {
            Log::ErrorF("脚本未执行完：{0} 帧用完时停在 {1}:{2} {3}", *commandLine_.frames, line->file,
                        line->number, line->command);
        } else {
            Log::ErrorF("脚本未执行完：{0} 帧用完", *commandLine_.frames);
        }
        if (exitCode == 0) exitCode = 1;
    }

    if (!commandLine_.screenshot.empty()) {
        // Draws once more so that the capture has a picture even when the loop ran no frame.
        Runtime::Render(false);
        std::string error;
        if (impl_->host.SaveScreenshot(commandLine_.screenshot, &error)) {
            Log::InfoF("截图已保存：{0}", commandLine_.screenshot);
        } else {
            Log::ErrorF("截图失败：{0}", error);
            // A failed screenshot fails the run, but an earlier non-zero code is kept.
            if (exitCode == 0) exitCode = 1;
        }
    }
    return exitCode;
}

}  // namespace engine
