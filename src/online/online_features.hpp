#pragma once
// Wiring of the store platform's features: the entry manager, the cloud save and the platform
// pages in the persistent scene, the login screen, the museum's engagement buttons, the reward
// panel, and the `cloud` play-test command:
//   cloud upload        an upload with the board submissions now (the 60 s throttle applies)
//   cloud delete        deletes the signed-in player's archives (the debug panel's button)
//   cloud download      the sign-in download again, restoring what it finds
//   wait-net-log S TEXT waits up to S seconds of real time for a log line (platform answers)
//   peer-fault KIND N [PATH]  the platform peer's fault for its next N requests (to PATH)
#include <string>

#include "engine/runtime/routine.hpp"

namespace engine {
class Scene;
}

class OnlineFeatures {
  public:
    // Before the scenes are registered: the login screen, the museum's buttons, the panels.
    static void Register();
    // Objects of the persistent scene: "TapTapEntryManager", "CloudSaveManager", "PlatformPages".
    static void BuildPersistent(engine::Scene& scene);
    static void RegisterScriptCommands();
    // The museum's check, once a run, that the player is still signed in (store build only): a
    // player who is not signs in again, with the hint "登陆成功" or "登陆失败，请稍后重试".
    static void CheckMuseumLogin();
    static constexpr const char* kDeleteDoneText = "删除存档成功";
    static constexpr const char* kNoCloudText = "当前版本未接入商店平台，没有云存档可删除";
    // The debug panel's delete button: the platform's current account's cloud archives go, with
    // the toast "删除存档成功"; true when they went. A press while one runs shares its answer.
    static engine::Task<bool> DeleteCloudArchives();
    // The user the cloud save works for: the signed-in account's union identifier, or "".
    static std::string CurrentUserId();
};
