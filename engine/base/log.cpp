/*
 * Sends each log line to the console, an optional file and the registered sinks, in that order.
 * These outputs live in one shared LogState, and each Log function here holds its mutex while
 * using it. LogCapture is a sink with its own list and lock: it registers on construction,
 * collects lines as Write passes them, and unregisters on destruction. A reset hook restores
 * console-only output but leaves sinks registered.
 */
#include "engine/base/log.hpp"

#include <cstdio>
#include <fstream>
#include <map>

#include "engine/base/reset.hpp"

namespace engine {
namespace {

struct LogState {
    // Recursive, because sinks run while Write holds it and one that logs would otherwise deadlock
    // on its own thread.
    std::recursive_mutex mutex;
    bool console = true;
    std::ofstream file;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
};

LogState& State() {
    // Built on first use, so code running during static initialisation can already log.
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "[警告] ";
        case LogLevel::Error:
            return "[错误] ";
        default:
            return "";
    }
}

}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.console) {
        std::FILE* out = level == LogLevel::Info ? stdout : stderr;
        // A string_view need not end in a null, so the length is passed explicitly.
        std::fprintf(out, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
        std::fflush(out);
    }
    if (s.file.is_open()) {
        s.file << Prefix(level) << line << '\n';
        s.file.flush();
    }
    for (auto& [id, sink] : s.sinks) sink(level, line);
}

void Log::SetConsole(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.console = enabled;
}

void Log::SetFile(const std::filesystem::path& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Opening a stream that is already open fails, so the old file is closed first.
    if (s.file.is_open()) s.file.close();
    if (!path.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        s.file.open(path, std::ios::app);
    }
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Ids only grow, so a removed sink's id is not handed to a later one.
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

LogCapture::LogCapture() {
    // The sink holds this object's address, which is why LogCapture cannot be copied.
    id_ = Log::AddSink([this](LogLevel level, std::string_view text) {
        std::lock_guard lock(mutex_);
        lines_.push_back({level, std::string(text)});
    });
}

// RemoveSink waits for the logger's mutex, so a Write on another thread finishes with this sink
// before the members are destroyed.
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

std::vector<LogCapture::Line> LogCapture::Lines() const {
    // Returns a copy, so the caller can walk it while other threads keep logging.
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (auto& l : lines_)
        if (l.level == level && l.text.find(text) != std::string::npos) return true;
    return false;
}

// Counts matching lines, not occurrences: a line holding the text twice adds one. Empty text
// matches every line.
int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine

namespace {
// Last, so that lines logged by the other hooks still reach the console or file they chose.
[[maybe_unused]] const bool kReset = engine::AddResetHook(engine::ResetStage::Last, [] {
    engine::Log::SetFile({});
    engine::Log::SetConsole(true);
});
}  // namespace
