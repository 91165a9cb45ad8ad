#pragma once
// Build switches. The store-platform build is on in the shipped configuration; the
// "androidTapTap" value of the platform settings file (or the command line) can turn it off.
#include <filesystem>

class PlatformUtils {
  public:
    static bool IsAndroidTapTap();
    static void SetAndroidTapTap(bool value);
    // Reads "androidTapTap" (true or false) from the platform settings file; a missing file or
    // value leaves the switch as it is.
    static void LoadFromSettings(const std::filesystem::path& platformJson);
};
