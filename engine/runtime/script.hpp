#pragma once
// Automation scripts: one command per line, "#" starts a comment line.
//   wait SECONDS          game time
//   wait-frames N
//   expect-scene NAME     the active scene's name
//   wait-scene NAME [S]   waits (up to S game seconds, default 10) for that active scene
//   expect-log TEXT       some line logged so far contains TEXT
//   wait-log TEXT         waits up to 10 game seconds for such a line
//   log TEXT              writes TEXT to the log
//   quit [CODE]
// Arguments are split at spaces; "double quotes" keep spaces. Other modules register more
// commands (click, drag, type, ...) before the script starts. A command is a routine, so it may
// take several frames. A failed expectation stops the script with a message and a non-zero exit.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.hpp"
#include "engine/runtime/routine.hpp"

namespace engine {

struct ScriptLine {
    std::string file;
    int number = 0;
    std::string command;
    std::vector<std::string> args;
    std::string rest;  // everything after the command, trimmed, outer quotes removed
};

class ScriptContext {
  public:
    // Ends the script as failed. Usual form: Fail("MuseumScene", "LoginScene").
    void Fail(std::string_view expected, std::string_view found);
    void Fail(std::string_view message);
    bool failed() const { return failed_; }
    const std::string& failure() const { return failure_; }
    const ScriptLine& line() const { return *line_; }
    // Lines logged since the runner was created.
    bool LogContains(std::string_view text) const { return log_ && log_->Contains(text); }
    void Quit(int exitCode) {
        quit_ = true;
        exitCode_ = exitCode;
    }
    bool quitRequested() const { return quit_; }
    int exitCode() const { return exitCode_; }

  private:
    friend class ScriptRunner;
    const ScriptLine* line_ = nullptr;
    const LogCapture* log_ = nullptr;
    bool failed_ = false;
    bool quit_ = false;
    int exitCode_ = 0;
    std::string failure_;
};

using ScriptCommandFn = std::function<Routine(ScriptContext&, const ScriptLine&)>;

class ScriptCommands {
  public:
    // minArgs/maxArgs are checked when the script is read (maxArgs -1: any number).
    static void Register(std::string name, ScriptCommandFn fn, int minArgs = 0, int maxArgs = -1,
                         std::string usage = {});
    static bool Has(std::string_view name);
};

class ScriptRunner {
  public:
    // Starts capturing log lines at once, so expect-log sees everything from here on.
    ScriptRunner();
    ~ScriptRunner();

    // Reads and checks every line (unknown command, wrong argument count); false with a message.
    bool LoadFile(const std::filesystem::path& path, std::string* error);
    bool LoadText(std::string_view text, std::string_view fileName, std::string* error);
    // Runs the commands as a detached routine, one after the other.
    void Start();
    bool started() const { return started_; }
    // The command running now, or null before the start and after the end.
    const ScriptLine* currentLine() const { return finished() ? nullptr : context_.line_; }
    bool finished() const;
    bool failed() const { return context_.failed(); }
    const std::string& failure() const { return context_.failure(); }
    bool quitRequested() const { return context_.quitRequested(); }
    int exitCode() const { return context_.exitCode(); }

  private:
    Routine Run();
    std::vector<ScriptLine> lines_;
    ScriptContext context_;
    LogCapture log_;
    RoutineHandle handle_;
    bool started_ = false;
};

}  // namespace engine
