#pragma once
// The museum screen: the top strip (seal bar, seal text, tomorrow's forecast, score, income,
// operating days), the side buttons, the bottom buttons (world / set out, rest / back, the
// backpack), the player panel, the world map's name, and the fades between the hall and the
// world map. Setting out creates the run, writes the save and loads "GameScene".
//
// Screens of other parts join through MuseumUI::AttachScreen: a button whose screen has not
// been attached stays hidden (LeaderboardBtn, ArchivesBtn, WishBtn and the avatar's details).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/player/player_info.hpp"
#include "engine/base/types.hpp"
#include "engine/runtime/object.hpp"
#include "engine/runtime/routine.hpp"

namespace engine {
class Button;
class Image;
class Text;
class RectTransform;
class Scene;
}  // namespace engine
class MuseumInfo;

class MuseumUI : public engine::Component {
  public:
    static constexpr const char* kExploredText = "今天已经探索过了";
    static constexpr const char* kBackpackNotEmpty = "背包中有物品，确定出发？";
    static constexpr float fadeDuration = 0.3f;

    engine::Ref<engine::Text> sealText, forecastText, scoreText, incomeText, operatingDaysText, mapNameText,
        exploredText, coinText;
    engine::Ref<engine::Image> sealBar;
    float barImageMaxWidth = 103;
    engine::Ref<engine::Button> centreBtn, rightBtn, backpackBtn, leaderboardBtn, archivesBtn, wishBtn,
        settingsBtn, debugBtn;
    engine::Ref<engine::GameObject> wishRedPoint;
    // Shown in the hall only / on the world map only.
    std::vector<engine::Ref<engine::GameObject>> hallOnly, mapOnly;

    // The live museum screen, if any.
    static MuseumUI* Current();

    // Wires a named button of the museum screen ("LeaderboardBtn", "ArchivesBtn", "WishBtn",
    // "PlayerDetailsBtn", …) to open a screen, and shows it. Kept for every later museum scene;
    // applied at once to the live one. An empty action detaches and hides the button again.
    static void AttachScreen(const std::string& buttonName, std::function<void()> open);
    static bool HasScreen(const std::string& buttonName);
    static void DetachAllScreens();

    void UpdateMuseumInfoUI(MuseumInfo& museumInfo);
    void UpdateScoreAndInterest();
    void UpdateSealNetChangeText(float netChange, engine::Text* label);
    void UpdateWorldMapName(const std::string& mapName);
    void TodayTaskUpdateEvent();
    void OnAdUnlockChanged();
    void OnPrivilegeChanged();

    // The button handlers.
    void OnCentreBtn();
    void OnRightBtn();
    void OnBackpackBtn();
    // Sets out for the selected map once; false when refused (already under way, no open map,
    // no save).
    bool StartExpored();
    bool SettingOut() const { return settingOut_; }
    bool Switching() const { return switching_.IsRunning(); }

  protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Refresh();
    void OnMuseumEvent(MuseumInfo& m) { UpdateMuseumInfoUI(m); }
    void OnPlayerEvent(PlayerInfo&);
    void ApplyScreens();
    void ShowView(bool map);
    void PaintRightButton();
    engine::Routine ToWorldMap();
    engine::Routine ToMuseum();
    engine::Routine Fade(bool out);

    bool settingOut_ = false;
    engine::RoutineHandle switching_;
};

// The curator's panel: San with its bar and advert button, coins, days survived, the level's
// title and how full the backpack is.
class MuseumPlayerInfoUI : public engine::Component {
  public:
    engine::Ref<engine::Text> sanText, coinText, daysText, levelText, capacityText;
    engine::Ref<engine::Image> sanBar;
    engine::Ref<engine::Button> sanBtn;
    float barImageMaxWidth = 103;

    void UpdatePlayerInfo(PlayerInfo& playerInfo);
    void UpdateSanUIEvent(int value);
    // Moves the panel to the top of the screen (world map) or above the bottom buttons (hall).
    void PlaceAtTop(bool top);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnPlayer(PlayerInfo& p) { UpdatePlayerInfo(p); }
    void OnAfterLoad();
};

// A panel that slides up out of sight while its pull tab comes down, and back.
class PanelSlide : public engine::Component {
  public:
    engine::Ref<engine::RectTransform> panel, tab;
    engine::Ref<engine::Button> packUpBtn, expandBtn;
    float animTime = 0.5f;
    float overshoot = 20;
    float screenHeight = 1920;

    void PackUp();
    void Expand();
    bool Sliding() const { return slide_.IsRunning(); }
    bool PackedUp() const { return packedUp_; }
    // The slide's progress at elapsed seconds: sin(π/2 · elapsed / animTime), at most 1.
    static float Progress(float elapsed, float animTime);

  protected:
    void Awake() override;

  private:
    engine::Routine Slide(engine::Vec2 panelTo, engine::Vec2 tabTo);
    engine::Vec2 panelStart_, tabStart_;
    engine::RoutineHandle slide_;
    bool packedUp_ = false;
};

// The button over the curator's avatar in the hall: opens the player details once that screen
// is attached ("PlayerDetailsBtn").
class MuseumWorldSpaceCanvasUI : public engine::Component {
  public:
    engine::Ref<engine::GameObject> button;

  protected:
    void LateUpdate() override;
};

namespace museum_ui {
// The museum screen under canvas ("MuseumUI", "MuseumPlayerInfoUI", the avatar's button), the
// camera control, the world map and the curator's avatar with its figure.
void Build(engine::Scene& scene, engine::GameObject* canvas);
}  // namespace museum_ui
