/*
 * Keeps one data directory for the process and handles whole files, reporting failure by the
 * return value and an optional message. DataDir picks a default on first use unless SetDataDir
 * came earlier, and InData builds on it. WriteText prepares a sibling temporary file through
 * WriteAll and renames it into place, while IsTempNameOf recognises the names it leaves if
 * interrupted. The reset hook at the end empties the directory, so the next DataDir call chooses
 * again.
 */
#include "engine/base/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/base/reset.hpp"

namespace engine::files {
namespace fs = std::filesystem;
namespace {

// An empty path means that no directory has been chosen yet.
fs::path& DirRef() {
    static fs::path dir;
    return dir;
}

void SetError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

// write may take fewer bytes than asked, so the loop advances by what was taken and retries when a
// signal interrupts it. Empty text succeeds without a call.
bool WriteAll(int fd, std::string_view text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

fs::path DefaultDataDir(std::string_view appName) {
    // A variable that is set but empty counts as unset and falls through to the next choice.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / appName;
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / appName;
    return fs::current_path() / appName;
}

void SetDataDir(const fs::path& dir) {
    DirRef() = dir;
    std::error_code ec;
    // A failure here is not reported; it shows when a later write into the directory fails.
    fs::create_directories(dir, ec);
}

const fs::path& DataDir() {
    if (DirRef().empty()) SetDataDir(DefaultDataDir("seal-museum"));
    return DirRef();
}

// The name must be relative, because joining an absolute path discards the data directory.
fs::path InData(std::string_view name) { return DataDir() / fs::path(std::string(name)); }

std::optional<std::string> ReadText(const fs::path& path, std::string* error, std::size_t maxBytes) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        SetError(error, path.string() + " 是目录，不是文件");
        return std::nullopt;
    }
    // A path whose size cannot be told is not refused here; the reading loop below applies the
    // limit to it.
    if (auto size = fs::file_size(path, ec); !ec && size > maxBytes) {
        SetError(error, "文件过大 " + path.string() + "（" + std::to_string(size) + " 字节，上限 " +
                            std::to_string(maxBytes) + "）");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, "无法打开文件 " + path.string() + ": " + std::strerror(errno));
        return std::nullopt;
    }
    // Read in pieces up to the limit, so a file that grows while read (or a pipe) stays bounded.
    std::string text;
    char buf[1 << 16];
    while (in) {
        in.read(buf, sizeof buf);
        // The last read usually comes up short and sets the fail state, yet gcount still tells how
        // many bytes arrived, so the tail is kept.
        text.append(buf, static_cast<std::size_t>(in.gcount()));
        if (text.size() > maxBytes) {
            SetError(error, "文件过大 " + path.string() + "（上限 " + std::to_string(maxBytes) + " 字节）");
            return std::nullopt;
        }
    }
    // Reaching the end also sets eof and fail, so only bad marks a real read error.
    if (in.bad()) {
        SetError(error, "读取失败 " + path.string());
        return std::nullopt;
    }
    return text;
}

// For target "save.json", "save.json.tmp812_3" leaves "812_3", digits on both sides of the
// underscore, and matches. "save.json.tmp812" and "save.json.tmp8_1_2" do not.
bool IsTempNameOf(std::string_view name, std::string_view target) {
    std::string prefix = std::string(target) + ".tmp";
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return false;
    std::string_view rest = name.substr(prefix.size());
    auto digits = [](std::string_view s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    auto sep = rest.find('_');
    return sep != std::string_view::npos && digits(rest.substr(0, sep)) && digits(rest.substr(sep + 1));
}

bool WriteText(const fs::path& path, std::string_view text, std::string* error) {
    // With the process id, this gives writers in different threads or processes their own
    // temporary file, even for the same target.
    static std::atomic<unsigned> counter{0};
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    // The suffix is added to the full path, so the temporary file sits in the target's directory
    // and rename can replace the target in one step.
    fs::path tmp = path;
    tmp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, "无法写入 " + tmp.string() + ": " + std::strerror(errno));
        return false;
    }
    // The data must be on disk before the rename; otherwise a crash could leave the target's name
    // on incomplete content.
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    int savedErrno = errno;
    // close stands first so that the descriptor is released even when the write failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(tmp.c_str());
        SetError(error, "写入失败 " + path.string() + ": " + std::strerror(savedErrno));
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        // Saved first because unlink may overwrite errno.
        savedErrno = errno;
        ::unlink(tmp.c_str());
        SetError(error, "替换失败 " + path.string() + ": " + std::strerror(savedErrno));
        return false;
    }
    // Make the rename itself durable.
    if (path.has_parent_path()) {
        int dfd = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    return true;
}

bool Delete(const fs::path& path, std::string* error) {
    std::error_code ec;
    // Removing a path that does not exist sets no error, so Delete returns true for it.
    fs::remove(path, ec);
    if (ec) {
        SetError(error, ec.message());
        return false;
    }
    return true;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool Move(const fs::path& from, const fs::path& to, std::string* error) {
    std::error_code ec;
    // An existing file at the destination is replaced; a move to another filesystem fails.
    fs::rename(from, to, ec);
    if (ec) {
        SetError(error, ec.message());
        return false;
    }
    return true;
}

}  // namespace engine::files

namespace {
[[maybe_unused]] const bool kReset =
    engine::AddResetHook(engine::ResetStage::Engine, [] { engine::files::DirRef().clear(); });
}  // namespace
