#pragma once
// Shared pieces of the fuzz targets: a scratch data directory on a memory file system, the
// shipped tables, and a quiet log.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/model/config_manager.hpp"
#include "engine/base/files.hpp"
#include "engine/base/log.hpp"

namespace fuzz {

// One directory per process, so parallel runs do not share files.
inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        auto d = base / ("seal-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

inline void QuietSetUp(bool withTables) {
    engine::Log::SetConsole(false);
    engine::files::SetDataDir(ScratchDir());
    if (withTables) ConfigManager::Instance().LoadFromDirectory(SEAL_FUZZ_TABLES_DIR);
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A failed invariant is a crash the fuzzer keeps.
inline void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

}  // namespace fuzz
