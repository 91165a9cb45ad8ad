#pragma once
// The application: command line, window (or headless surface), data directory, log file,
// the main loop, the automation script and the closing screenshot.
//
//   engine::App app({.title = "...", .appName = "seal-museum"}, engine::CommandLine::Parse(argc, argv));
//   if (!app.Init()) return 1;
//   engine::SceneManager::RegisterScene(...);
//   engine::SceneManager::SetupPersistentScene("Persistent", BuildPersistent);
//   return app.Run();
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class CommandLine {
  public:
    // --headless, --frames N, --script FILE, --screenshot FILE, --data-dir DIR, --seed N
    // (the game's random source), --clock-offset SECONDS (the UTC wall clock) and --size WxH (the
    // window's or headless surface's starting size) are the engine's;
    // any other "--flag" or "--flag value" is kept for the game. A value is the next argument
    // unless it starts with "--".
    static CommandLine Parse(int argc, const char* const* argv);
    static CommandLine Parse(const std::vector<std::string>& args);

    bool headless = false;
    std::optional<long long> frames;
    std::string script;
    std::string screenshot;
    std::string dataDir;
    std::optional<std::uint32_t> seed;
    long long clockOffset = 0;
    // --size WxH: overrides the app's configured window size.
    std::optional<std::pair<int, int>> size;
    // Problems found while parsing (e.g. "--frames abc"); the app refuses to start on them.
    std::vector<std::string> errors;

    // Flags for the game beyond the engine's own: each flag's owner registers it (the name with its
    // dashes, a short help text) before App::Init, which refuses any flag nobody registered and
    // lists the known ones.
    static void RegisterFlag(std::string name, std::string help);
    // Every known flag with its help, the engine's first, then in name order.
    static std::vector<std::pair<std::string, std::string>> KnownFlags();
    // One message for the flags given that nobody registered; empty when all are known.
    std::string UnknownFlagsError() const;

    // Names include the dashes: Has("--debug").
    bool Has(std::string_view flag) const;
    std::optional<std::string> Value(std::string_view flag) const;
    const std::map<std::string, std::string, std::less<>>& flags() const { return flags_; }

  private:
    std::map<std::string, std::string, std::less<>> flags_;
};

struct AppConfig {
    std::string title = "Game";
    std::string appName = "game";  // name of the default data directory
    int width = 540;
    int height = 960;
};

class App {
  public:
    App(AppConfig config, CommandLine commandLine);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Data directory, log file, SDL, window or headless surface, the script. False (logged) on failure.
    bool Init();
    // Runs frames until the window closes, Runtime::RequestQuit, --frames is reached, the script
    // quits or fails, or (headless) the script has run out. The script starts after the first
    // frame. Returns the process exit code: 1 when the script failed, could not finish within
    // --frames, or the screenshot could not be written; the quit code otherwise.
    int Run();

    const CommandLine& commandLine() const { return commandLine_; }
    const AppConfig& config() const { return config_; }
    static App* Current();

  private:
    struct Impl;
    AppConfig config_;
    CommandLine commandLine_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
