#pragma once
// Builds the inventory screen and the buttons that open it, and adds them to the museum and
// ruins scenes: MuseumScene/Canvas/MuseumUI/BackpackBtn, GameScene/Canvas/GameUI/BackpackBtn and
// the ruins prop bar GameScene/Canvas/GameUI/GamePropUI/GamePropSlot_<i>.
#include "engine/runtime/object.hpp"

class InventoryUI;
class InventoryUIManager;
class GamePropUI;
class Inventory;

namespace InventoryScreen {

// The whole screen under a canvas: <canvas>/InventoryUI (hidden) and <canvas>/DragObjectParent.
// withBatchSell adds the museum's batch-sell controls.
InventoryUIManager* Build(engine::GameObject* canvas, bool withBatchSell);
// The ruins prop bar under the ruins screen's parent object.
GamePropUI* BuildGamePropUI(engine::GameObject* gameUI);
// One pooled item view (inactive) under parent.
engine::GameObject* BuildItemView(engine::GameObject* parent);
// The panel's cell views for its grid, column by column.
void BuildCells(InventoryUI* ui);
// The ruins screen's openers: the backpack alone, or beside a container's grid.
void OpenRuinsBackpack();
void OpenRuinsContainer(Inventory& container);
// The item list popup's prefab and the scene extensions.
void Register();

}  // namespace InventoryScreen
