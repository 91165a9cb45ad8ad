#pragma once
// Loot containers in the ruins: the scene objects recreated from the run record, the search
// button that follows the nearest container in reach, opening with its danger confirmation and
// sealed-container purification, the labels over the containers and the searching text.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/model/config_rows.hpp"
#include "core/singleton_component.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/runtime/routine.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "ruins/game_instance.hpp"
#include "ruins/model/dungeon_generator.hpp"
#include "ruins/model/game_info.hpp"

class Inventory;

// A container on a cell; tells the search button when the explorer comes within reach.
class Box : public GameInstance, public engine::ITriggerHandler2D {
  public:
    BoxDetails boxDetails;
    Vector2Int cell;

    void OnTriggerEnter2D(engine::ColliderComponent2D& other) override;
    void OnTriggerExit2D(engine::ColliderComponent2D& other) override;

  protected:
    void OnDisable() override;
};

class BoxManager : public SingletonComponent<BoxManager> {
  public:
    // Parent of every container object ("GameScene/BoxParent").
    engine::Ref<engine::GameObject> boxParent;
    // The debug panel's test fill: every container opened for the first time gets these items.
    bool isTestFill = false;
    std::vector<int> testFillArr;

    void SpawnBoxesFromData();
    // The scene object of a container (its label too); a cell that already shows one keeps it.
    Box* CreateBoxFromSave(Vector2Int cell, const std::string& gridPos, const BoxData& boxData,
                           const BoxDetails& boxDetails);
    // A container of that kind dropped on a cell (a killed monster): the run's record (a cell
    // keeps the record it holds), its mark on the tile map and its scene object. Nothing for an
    // unknown kind.
    Box* DropBox(Vector2Int cell, int code);
    BoxData* GetBoxDataByGridPos(const std::string& gridPos);
    Box* BoxAt(const std::string& gridPos) const;

    struct Contents {
        Inventory* inventory = nullptr;
        bool isSanValueZero = false;  // the search used up all San
    };
    // The stored contents (no cost), or new contents made now with the first search's cost.
    Contents GetItemInventoryByGridPos(const std::string& gridPos, BoxData& boxData);
    Inventory* CreateBoxItems(const std::string& gridPos, const BoxDetails& boxDetails, Inventory inventory,
                              const std::vector<int>& forceItemCodes);
    Inventory* CreateBoxItemsFillAll(const std::string& gridPos, const BoxDetails& boxDetails,
                                     Inventory inventory);

  protected:
    void OnSingletonAwake() override;
    void OnDestroy() override;

  private:
    void AfterMapLoadSuc();
};

// The search button and the containers within the explorer's reach.
class BoxUIManager : public SingletonComponent<BoxUIManager> {
  public:
    engine::Ref<engine::Button> searchBtn;
    engine::Ref<engine::Image> searchBtnImage;
    engine::SpritePtr btnSprites[2];  // 0 dangerous, 1 safe or searched
    engine::Ref<engine::Text> costText;
    std::vector<engine::Ref<Box>> inReach;

    void RegisterBox(Box* box);
    void UnregisterBox(Box* box);
    void RefreshUI();
    // The nearest container in reach (the first found on a tie), or none.
    Box* Target() const;
    void OpenBox(Box* box);
    // True from a press until the container's screen is up (or the press came to nothing).
    bool Opening() const { return opening_; }

  protected:
    void Start() override;
    void OnDisable() override;

  private:
    void AfterConfirmed(engine::Ref<Box> box);
    void Open(engine::Ref<Box> box);
    engine::Routine OpenAtEndOfFrame(engine::Ref<Box> box);
    bool opening_ = false;
    bool wired_ = false;
};

// A container's label over the world: its name and one status marker.
class RuinsUIItem : public engine::Component {
  public:
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::GameObject> topRuinsSearchStatus[3];  // 0 searched, 1 dangerous, 2 safe
    void InitUIStatus(const BoxData& boxData, const BoxDetails& boxDetails);
    // The marker shown now (-1: none).
    int ShownMarker() const;
};

// The labels of every container, by cell key.
class RuinsUI : public engine::Component {
  public:
    engine::Ref<engine::GameObject> labelParent;
    std::map<std::string, engine::Ref<RuinsUIItem>> labels;

    static RuinsUI* Instance();
    // Builds one label (its RuinsUIItem on the root) under parent; set by the scene builder.
    static inline std::function<engine::GameObject*(engine::GameObject* parent, const std::string& name)>
        labelBuilder;
    RuinsUIItem* InitOneRuinsUI(const std::string& gridPos, const BoxData& boxData,
                                const BoxDetails& boxDetails, engine::Vec2 worldPoint);
    void UpdateOneRuinsUI(const std::string& gridPos, const BoxData& boxData, const BoxDetails& boxDetails);
    RuinsUIItem* LabelOf(const std::string& gridPos) const;

  protected:
    void Awake() override;
    void OnDestroy() override;
};

// "正在搜索中" with 1, 2, 3, 0, 1 … dots, one step every half second; cleared when hidden.
class SearchingTextAnim : public engine::Component {
  public:
    static constexpr const char* kBaseText = "正在搜索中";
    static constexpr float kStepSeconds = 0.5f;
    engine::Ref<engine::Text> text;
    // The text after `steps` steps (step 0 shows one dot).
    static std::string TextAt(int steps);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    float timer_ = 0;
    int steps_ = 0;
};

namespace box_scene {
// Adds the containers' parts to the ruins scene and registers the containers' objects.
void Register();
}  // namespace box_scene
