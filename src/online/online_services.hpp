#pragma once
// The store platform the game talks to, chosen at start: the local platform in the platform
// directory (the default; --platform-dir, else "platform" in the data directory), or the HTTP
// peer at --platform-url. Web requests complete once a frame on the main thread.
#include <filesystem>
#include <string>

#include "platform/store_platform.hpp"

namespace engine {
class CommandLine;
}
namespace platform {
class LocalStorePlatform;
}

class OnlineServices {
  public:
    // --platform-dir DIR, --platform-url URL, --platform-ca FILE, --platform-account NAME.
    // False (and why) when the platform cannot be set up; the game then goes on offline.
    static bool Setup(const engine::CommandLine& cmd, std::string* error);
    // The platform, or null before Setup or after a failed one.
    static platform::StorePlatform* Platform();
    // The local platform, or null when the game talks to a peer.
    static platform::LocalStorePlatform* Local();
    // The flags above and the script command `platform KEY VALUE` (the local platform's switches).
    static void Register();
    static void Shutdown();
};
