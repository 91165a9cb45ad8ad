/*
 * Loads a text script with one command per line, checks it against a registry and runs it as a
 * routine. LoadText turns the text into ScriptLine entries and rejects the script at the first bad
 * line, so mistakes in command names, quotes or argument counts surface before anything runs.
 * Start launches Run, which awaits the commands one after another and ends at the first failure or
 * quit. Commands report through ScriptContext, which knows the current line and the captured log.
 * Loading has to come before Start, and lines_ must stay untouched while Run is going, because
 * commands hold references into it.
 */
#include "engine/runtime/script.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/base/files.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/runtime/time.hpp"

namespace engine {
namespace {

// Argument limits are checked by LoadText, so a command may read its required arguments without
// testing the count. A negative maxArgs means no upper limit.
struct CommandInfo {
    ScriptCommandFn fn;
    int minArgs = 0;
    int maxArgs = -1;
    std::string usage;
};

// Carriage returns count as blanks, so scripts with Windows line endings load the same way.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The character a backslash escape stands for, or 0 when the pair is no escape.
char Escaped(char c) {
    switch (c) {
        case 'n':
            return '\n';
        case 't':
            return '\t';
        case '"':
            return '"';
        case '\\':
            return '\\';
        default:
            return 0;
    }
}

// A pair that is no escape keeps its backslash, and so does a backslash at the very end: \q stays
// two characters, while \n becomes a line break.
std::string Unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char e = s[i] == '\\' && i + 1 < s.size() ? Escaped(s[i + 1]) : 0;
        if (e) {
            out += e;
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Splits at blanks; "double quotes" keep blanks. Escapes count inside and outside quotes.
bool Tokenize(std::string_view s, ScriptLine& line, std::string* error) {
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ' || s[i] == '\t') {
            ++i;
            continue;
        }
        // Stored at the same index as the token in args and pointing at its first character, an
        // opening quote included. TextFrom cuts the raw text by these positions.
        line.offsets.push_back(i);
        std::string token;
        // A quote has meaning only at the start of a token: a"b c" splits into a"b and c".
        const bool quoted = s[i] == '"';
        if (quoted) ++i;
        bool closed = !quoted;
        while (i < s.size()) {
            char e = s[i] == '\\' && i + 1 < s.size() ? Escaped(s[i + 1]) : 0;
            // Tested before the quote and blank checks, so an escaped quote does not close the
            // token.
            if (e) {
                token += e;
                i += 2;
            } else if (quoted && s[i] == '"') {
                closed = true;
                ++i;
                // The closing quote ends the token even without a blank after it: "a"b gives a and
                // b.
                break;
            } else if (!quoted && (s[i] == ' ' || s[i] == '\t')) {
                break;
            } else {
                token += s[i++];
            }
        }
        if (!closed) {
            if (error) *error = "引号没有闭合";
            return false;
        }
        line.args.push_back(std::move(token));
    }
    return true;
}

// Without an active scene it returns a placeholder, so failure messages have something to show.
std::string ActiveSceneName() {
    Scene* s = SceneManager::GetActiveScene();
    return s ? s->name() : std::string("（无）");
}

// The longest wait a script may ask for; longer is a typo, and the frame budget ends runs anyway.
constexpr double kMaxScriptSeconds = 24 * 3600;
constexpr long long kMaxScriptFrames = 10'000'000;

Routine Wait(ScriptContext& ctx, const ScriptLine& line) {
    auto s = ParseScriptNumber(line.args[0]);
    // The range check comes before the cast to float, so a bad value fails the script instead of
    // starting a wait.
    if (!s || *s < 0 || *s > kMaxScriptSeconds) {
        ctx.Fail("0 到 86400 之间的秒数", line.args[0]);
        co_return;
    }
    co_await WaitForSeconds{static_cast<float>(*s)};
}

Routine WaitFrames(ScriptContext& ctx, const ScriptLine& line) {
    auto n = ParseScriptInteger(line.args[0]);
    if (!n || *n < 0 || *n > kMaxScriptFrames) {
        ctx.Fail("0 到 10000000 之间的整数帧数", line.args[0]);
        co_return;
    }
    // With 0 the command finishes without giving up the frame; with 3 it awaits NextFrame three
    // times.
    for (long long i = 0; i < *n; ++i) co_await NextFrame{};
}

Routine ExpectScene(ScriptContext& ctx, const ScriptLine& line) {
    if (ActiveSceneName() != line.args[0]) ctx.Fail(line.args[0], ActiveSceneName());
    // Nothing is awaited, but co_return makes the function a coroutine, which its Routine return
    // type calls for.
    co_return;
}

Routine WaitScene(ScriptContext& ctx, const ScriptLine& line) {
    double timeout = 10;
    if (line.args.size() > 1) {
        auto t = ParseScriptNumber(line.args[1]);
        if (!t || *t < 0 || *t > kMaxScriptSeconds) {
            ctx.Fail("0 到 86400 之间的秒数", line.args[1]);
            co_return;
        }
        timeout = *t;
    }
    const double start = Time::unscaledTimeAsDouble();
    // The name is tested before the time, so a scene that arrives in the very frame the limit
    // passes still counts. With a limit of 0 the command still waits a frame, because no time has
    // passed at the first check.
    while (ActiveSceneName() != line.args[0]) {
        if (Time::unscaledTimeAsDouble() - start > timeout) {
            ctx.Fail(line.args[0], ActiveSceneName());
            co_return;
        }
        co_await NextFrame{};
    }
}

std::string Quoted(std::string_view s) { return "含有 \"" + std::string(s) + "\" 的日志"; }

Routine ExpectLog(ScriptContext& ctx, const ScriptLine& line) {
    // Uses the whole text after the command, so words separated by blanks need no quotes.
    if (!ctx.LogContains(line.rest)) ctx.Fail(Quoted(line.rest), "没有这样的日志行");
    co_return;
}

Routine WaitLog(ScriptContext& ctx, const ScriptLine& line) {
    const double start = Time::unscaledTimeAsDouble();
    while (!ctx.LogContains(line.rest)) {
        // The limit is fixed because everything after the command is search text, leaving no place
        // for a timeout argument.
        if (Time::unscaledTimeAsDouble() - start > 10) {
            ctx.Fail(Quoted(line.rest), "10 秒内没有这样的日志行");
            co_return;
        }
        co_await NextFrame{};
    }
}

Routine LogLine(ScriptContext&, const ScriptLine& line) {
    Log::Info(line.rest);
    co_return;
}

Routine Quit(ScriptContext& ctx, const ScriptLine& line) {
    int code = 0;
    if (!line.args.empty()) {
        // A process exit status is one byte: anything else would reach the shell as another code.
        auto n = ParseScriptInteger(line.args[0]);
        if (!n || *n < 0 || *n > 255) {
            ctx.Fail("0 到 255 之间的退出码", line.args[0]);
            co_return;
        }
        code = static_cast<int>(*n);
    }
    // Records the request in the context; Run sees quitRequested() after this command returns and
    // starts no further line.
    ctx.Quit(code);
}

// A local static is built on first use, so Register can be called from static initializers
// elsewhere without depending on their order. std::less<> lets find take a string_view directly.
std::map<std::string, CommandInfo, std::less<>>& Registry() {
    static std::map<std::string, CommandInfo, std::less<>> registry = [] {
        std::map<std::string, CommandInfo, std::less<>> r;
        r["wait"] = {Wait, 1, 1, "wait 秒数"};
        r["wait-frames"] = {WaitFrames, 1, 1, "wait-frames 帧数"};
        r["expect-scene"] = {ExpectScene, 1, 1, "expect-scene 场景名"};
        r["wait-scene"] = {WaitScene, 1, 2, "wait-scene 场景名 [最多等待秒数]"};
        r["expect-log"] = {ExpectLog, 1, -1, "expect-log 文本"};
        r["wait-log"] = {WaitLog, 1, -1, "wait-log 文本"};
        r["log"] = {LogLine, 1, -1, "log 文本"};
        r["quit"] = {Quit, 0, 1, "quit [退出码]"};
        // Added after the built-in commands, so an entry with the same name replaces the built-in
        // one.
        for (auto& c : detail::RuntimeScriptCommands()) r[c.name] = {c.fn, c.minArgs, c.maxArgs, c.usage};
        return r;
    }();
    return registry;
}

}  // namespace

// ---- ScriptLine --------------------------------------------------------------------------------------

std::string ScriptLine::TextFrom(std::size_t i, std::size_t end) const {
    end = std::min(end, args.size());
    if (i >= end) return {};
    // A single argument has already lost its quotes and escapes in Tokenize; unescaping it again
    // could change it.
    if (i + 1 == end) return args[i];
    std::string_view stretch(raw);
    // Several arguments are cut from the raw text, which keeps the quotes and spacing between
    // them. For a  "b c" d the offsets are 0, 3 and 9, so TextFrom(0, 2) takes the first 9
    // characters and trims them to a  "b c".
    stretch =
        stretch.substr(offsets[i], end < args.size() ? offsets[end] - offsets[i] : std::string_view::npos);
    return Unescape(Trim(stretch));
}

std::optional<double> ParseScriptNumber(std::string_view text) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be a number, so 1.5s is refused. from_chars also accepts inf and nan,
    // which the finite check turns away.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<long long> ParseScriptInteger(std::string_view text) {
    // from_chars accepts a minus sign but no plus, so +5 needs the sign removed. A value too large
    // for long long yields nullopt.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// ---- ScriptContext ----------------------------------------------------------------------------------

void ScriptContext::Fail(std::string_view expected, std::string_view found) {
    Fail("期望 " + std::string(expected) + "，实际 " + std::string(found));
}

std::optional<std::string> ScriptContext::FirstLogLineWith(std::string_view text) const {
    // Without a captured log nothing matches. The result is a copy, so it does not depend on the
    // log staying unchanged.
    if (!log_) return std::nullopt;
    for (const auto& l : log_->Lines())
        if (l.text.find(text) != std::string::npos) return l.text;
    return std::nullopt;
}

void ScriptContext::Fail(std::string_view message) {
    // Keeps the first failure and ignores later ones. Failing does not end the command by itself:
    // it has to return, and Run then checks failed().
    if (failed_) return;
    failed_ = true;
    // Prefixes the place, as in demo.txt:3: wait: message. Outside a command there is no line to
    // name.
    if (line_) {
        failure_ = line_->file + ":" + std::to_string(line_->number) + ": " + line_->command + ": " +
                   std::string(message);
    } else {
        failure_ = std::string(message);
    }
    Log::Error("脚本失败 " + failure_);
}

// ---- ScriptCommands ---------------------------------------------------------------------------------

void ScriptCommands::Register(std::string name, ScriptCommandFn fn, int minArgs, int maxArgs,
                              std::string usage) {
    // Replaces a command of the same name. LoadText rejects unknown commands, so registration has
    // to precede loading a script that uses the command.
    Registry()[std::move(name)] = {std::move(fn), minArgs, maxArgs, std::move(usage)};
}

bool ScriptCommands::Has(std::string_view name) {
    auto& r = Registry();
    return r.find(name) != r.end();
}

// ---- ScriptRunner -----------------------------------------------------------------------------------

ScriptRunner::ScriptRunner() { context_.log_ = &log_; }

// Run works on this object's lines_ and context_, so the routine must not outlive it.
ScriptRunner::~ScriptRunner() { Routines::Stop(handle_); }

bool ScriptRunner::LoadFile(const std::filesystem::path& path, std::string* error) {
    std::string readError;
    auto text = files::ReadText(path, &readError);
    if (!text) {
        if (error) *error = "无法读取脚本 " + path.string() + "：" + readError;
        return false;
    }
    // Only the file name, without its directory, appears in messages.
    return LoadText(*text, path.filename().string(), error);
}

bool ScriptRunner::LoadText(std::string_view text, std::string_view fileName, std::string* error) {
    std::vector<ScriptLine> lines;
    int number = 0;
    std::size_t pos = 0;
    // The <= lets the last line through when the text has no final newline: a\nb has size 3, its
    // lines start at 0 and 2, and pos then becomes 4 and ends the loop.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        // Counted before blank lines and # comments are skipped, so messages give the line number
        // an editor shows.
        ++number;
        if (raw.empty() || raw.front() == '#') continue;

        ScriptLine line;
        line.file = std::string(fileName);
        line.number = number;
        std::size_t blank = raw.find_first_of(" \t");
        line.command = std::string(raw.substr(0, blank));
        std::string_view rest =
            blank == std::string_view::npos ? std::string_view{} : Trim(raw.substr(blank));
        // Must hold exactly the text given to Tokenize, because the offsets index into it.
        line.raw = std::string(rest);

        auto where = std::string(fileName) + ":" + std::to_string(number) + ": ";
        std::string tokenError;
        if (!Tokenize(rest, line, &tokenError)) {
            if (error) *error = where + tokenError;
            return false;
        }
        // Needs args and offsets, so it follows Tokenize. With one quoted argument the quotes are
        // gone; with several arguments they stay.
        line.rest = line.TextFrom(0);
        auto it = Registry().find(line.command);
        if (it == Registry().end()) {
            if (error) *error = where + "未知命令 " + line.command;
            return false;
        }
        const CommandInfo& info = it->second;
        int n = static_cast<int>(line.args.size());
        if (n < info.minArgs || (info.maxArgs >= 0 && n > info.maxArgs)) {
            if (error) *error = where + "参数个数不对，用法：" + info.usage;
            return false;
        }
        lines.push_back(std::move(line));
    }
    // Replaced only after every line has passed, so a failed load leaves the earlier script in
    // place.
    lines_ = std::move(lines);
    return true;
}

void ScriptRunner::Start() {
    // A runner runs once; a second Start does nothing, even after the script has ended.
    if (started_) return;
    started_ = true;
    handle_ = Routines::StartDetached(Run());
}

// False before Start. True after a failure or quit as well, so the outcome has to be read from the
// context.
bool ScriptRunner::finished() const { return started_ && !handle_.IsRunning(); }

Routine ScriptRunner::Run() {
    for (const ScriptLine& line : lines_) {
        // Lets Fail name the line that is running.
        context_.line_ = &line;
        // Looked up again because the registry can change between loading and running.
        auto it = Registry().find(line.command);
        if (it == Registry().end()) {
            context_.Fail("未知命令");
            co_return;
        }
        ScriptCommandFn fn = it->second.fn;  // a command may register others
        try {
            co_await fn(context_, line);
        } catch (const std::exception& e) {
            // An exception from a command becomes an ordinary script failure, which the check
            // below turns into the end of the run.
            context_.Fail(std::string("命令出错：") + e.what());
        }
        if (context_.failed() || context_.quitRequested()) co_return;
    }
}

}  // namespace engine
