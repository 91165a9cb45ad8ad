#pragma once
// Wiring of the advert services: the persistent objects (the advert manager over the local
// advert service, the video screen, the unlock and privilege state), the no-ads notices of the
// museum screen and the ruins HUD, the San offer, and the `ad` play-test command.
//
//   ad ready|not-ready|close-early|fail|never-closes   the local service's mode
//   ad offer-san                  the San offer's confirmation, as the player panel's button opens it
//   ad watch FEATURE              one unlock advert for FEATURE (e.g. BattleSpeed2x)
//   ad privilege DAYS             AddNoAdsDays(DAYS)
//   ad expect NAME VALUE          unLockCombatSpeedIndex, moveSpeedMul, searchSpeedMul, oneClickPickup
#include <string>

#include "online/model/ad_types.hpp"

namespace engine {
class Scene;
class CommandLine;
}  // namespace engine

class AdServices {
  public:
    static constexpr const char* kMuseumNoticeParent = "MuseumScene/Canvas/MuseumUI";
    static constexpr const char* kRuinsNoticeParent = "GameScene/Canvas/GameUI";

    // Reads --ad-seconds (the local video's length, default 5) and the advert identifiers of
    // the platform settings; registers the notices of the content scenes.
    static void Register(const engine::CommandLine& commandLine);
    // Objects of the persistent scene: "AdManager", "AdVideo", "AdUnlockSystem".
    static void BuildPersistent(engine::Scene& scene);
    // The `ad` command; before the script is read.
    static void RegisterScriptCommands();

    // The San reward offer of the player panel: confirmation, then the daily limits, then the
    // advert. The no-ads privilege does not apply to it.
    static void OfferSanReward();
    // One unlock advert for the feature's step (the wish screen's button). False when refused.
    static bool WatchForFeature(UnlockFeature feature);
};
