#pragma once
// The game-master panel ("Prefabs/GMUI"), opened from the museum screen's debug button while the
// debug switch is on: add an item by code, full San, full seal, +5000 coins, one more day (with
// the level check), delete the cloud archive of the platform's account; closing saves. Hidden,
// not destroyed, by its close button.
#include <string>

#include "engine/runtime/object.hpp"

namespace engine {
class Button;
class InputField;
}  // namespace engine

class GMUI : public engine::Component {
  public:
    static constexpr const char* kPrefabPath = "Prefabs/GMUI";
    static constexpr int kCoinGift = 5000;

    engine::Ref<engine::Button> CloseBtn, AddBtn, SanBtn, SealBtn, SurvivalBtn, CoinBtn, DelBtn;
    engine::Ref<engine::InputField> inputText;

    static void RegisterPrefab();
    static engine::GameObject* Build(engine::GameObject* parent);

    // The typed code's item into the backpack, else the warehouse; false when nothing was added.
    bool AddToInventory();
    void FullSan();
    void FullSeal();
    void AddCoins();
    void AddSurvivalDay();
    // The platform's current account's cloud archives go (a toast says so).
    void DeleteCloudArchive();
    void Close();

  protected:
    void Awake() override;
};
