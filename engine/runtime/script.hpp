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
//   seed N                seeds the game's random source (also --seed N)
//   time-scale F          game time runs F times as fast (0 pauses it); real time is unchanged
//   clock +SECONDS        moves the UTC wall clock forward (also --clock-offset SECONDS)
//   expect-no-log TEXT    no line logged so far contains TEXT
//   expect-log-count TEXT N   exactly N lines logged so far contain TEXT
//   expect-file NAME / expect-no-file NAME   a file in the data directory
//   expect-pref KEY [VALUE]  the preference exists (and reads VALUE)
//   expect-save POINTER VALUE  a JSON pointer into the save as the game would write it now
//   raise-event NAME [ARG]    a game event the game registered (ScriptHooks)
//   walk-to X Y [SECONDS] / teleport X Y   the explorer, through ScriptHooks' movement driver
// Arguments are split at spaces; "double quotes" keep spaces; \n, \t, \" and \\ stand for a
// line break, a tab, a quote and a backslash in every argument. Other modules register more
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
    std::string rest;  // TextFrom(0)

    // The text of arguments [i, end): the argument itself when it is one, else that stretch of
    // the line as written (inner blanks and quotes kept), escapes resolved.
    std::string TextFrom(std::size_t i, std::size_t end = static_cast<std::size_t>(-1)) const;

    std::string raw;                   // everything after the command, trimmed
    std::vector<std::size_t> offsets;  // where each argument starts in raw
};

// The whole argument as a finite number, or none. A command checks the range it needs before any
// cast (a double past a type's range is undefined behaviour when cast).
std::optional<double> ParseScriptNumber(std::string_view text);
std::optional<long long> ParseScriptInteger(std::string_view text);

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
    int LogCount(std::string_view text) const { return log_ ? log_->Count(text) : 0; }
    std::optional<std::string> FirstLogLineWith(std::string_view text) const;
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

namespace detail {
struct BuiltinScriptCommand {
    const char* name;
    ScriptCommandFn fn;
    int minArgs;
    int maxArgs;
    const char* usage;
};
// The commands of script_commands.cpp, part of every runner.
std::vector<BuiltinScriptCommand> RuntimeScriptCommands();
}  // namespace detail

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
