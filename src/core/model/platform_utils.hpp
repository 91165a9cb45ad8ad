#pragma once
// Build switches. The store-platform build is on in the shipped configuration; the
// "androidTapTap" value of the platform settings file (or the command line) can turn it off.
#include <filesystem>
#include <string>

class PlatformUtils {
  public:
    static bool IsAndroidTapTap();
    static void SetAndroidTapTap(bool value);
    // Reads "androidTapTap" (true or false) from the platform settings file; a missing file or
    // value leaves the switch as it is.
    // Also reads the store platform's client identifier and client token (kept in Base64 in the
    // file, handed out decoded); empty when not set.
    static void LoadFromSettings(const std::filesystem::path& platformJson);
    static std::string ClientId();
    static std::string ClientToken();
};
