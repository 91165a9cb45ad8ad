/*
 * Gives each test a running inventory screen over a bound save, and turns grid cells into pointer
 * positions to act on. SetUp installs the tables and the save before it builds the scene, since
 * the screen works on the inventories reached through GameData. A test then fills both grids,
 * opens the screen, finds an item's view and sends pointer input. Every pointer helper steps the
 * runtime itself, so results can be checked right after it returns.
 */
#pragma once
// The inventory screen on a plain scene, with the item test table, a fresh save and grids drawn
// as ASCII (see items/item_fixture.hpp). Pointer helpers drag and tap the way a finger does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/config_test_support.hpp"
#include "core/content_scenes.hpp"
#include "core/save/save_data.hpp"
#include "core/save/save_store.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/resources/resources.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "items/inventory_drag_controller.hpp"
#include "items/inventory_screen.hpp"
#include "items/inventory_ui_manager.hpp"
#include "items/item_art.hpp"
#include "items/item_fixture.hpp"
#include "items/prop_ui.hpp"
#include "items/ui_inventory_text_box.hpp"
#include "ui/global_hint_manager.hpp"

class InventoryScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Comes first because starting the runtime resets the process, which would undo tables
        // installed earlier.
        rt = std::make_unique<engine::TestRuntime>(RuntimeOptions());
        test_items::InstallTestTables();
        ConfigManager::Instance().PlayerConfigs.list = {config_test::StarterLevel()};
        store = std::make_unique<SaveStore>(rt->dataDir());
        store->CreateNewGame(false);
        // GameData is given a bare pointer to the store, so the store has to outlive everything
        // that reads the save.
        GameData::Bind(store.get());
        GameData::player()->playerProps.Initialize(2);
        engine::SceneManager::SetupPersistentScene("Persistent", [](engine::Scene& s) {
            s.CreateObject("GlobalHintManager")->AddComponent<GlobalHintManager>();
        });
        if (!engine::Resources::Exists("Prefabs/ItemPopupUI")) InventoryScreen::Register();
        // The builder reads withBatchSell when the scene is loaded, so a derived class has to
        // change the flag before SetUp runs.
        engine::SceneManager::RegisterScene("InventoryTest", [this](engine::Scene& scene) {
            engine::GameObject* canvas = ContentScenes::MakeCanvas(scene, "Canvas");
            InventoryScreen::Build(canvas, withBatchSell);
        });
        rt->LoadScene("InventoryTest");
        rt->Step();
    }
    // The runtime goes first, while the save its objects work on still exists.
    void TearDown() override {
        rt.reset();
        store.reset();
    }

    // Called from SetUp and not from a constructor, so an override in a derived class takes
    // effect.
    virtual engine::TestRuntime::Options RuntimeOptions() const { return {}; }

    static InventoryUIManager& Mgr() { return *InventoryUIManager::Instance(); }
    static Inventory& Backpack() { return *GameData::GetPlayerInventory(); }
    static Inventory& Warehouse() { return *GameData::GetMuseumInventory(); }

    // Both grids from drawings, then the museum's screen opened on them.
    void OpenMuseum(const std::vector<std::string>& backpack, const std::vector<std::string>& warehouse) {
        Backpack() = test_items::GridFrom(backpack, &bag, InventoryType::背包);
        Backpack().name = "背包";
        Warehouse() = test_items::GridFrom(warehouse, &box, InventoryType::仓库);
        Warehouse().name = "仓库";
        Mgr().OpenFromMuseum(false);
        rt->Step();
    }

    // A backpack holding one item (and an empty warehouse), no coins, the museum's screen open.
    InventoryItemPtr OpenWithOne(int code, int w, int h, int count, int gridW = 3, int gridH = 3) {
        // The item goes to (0, 0) with the size given here, not one from the table, so unknown
        // codes work too. The bag map is not filled; use the returned item.
        Backpack() = Inventory{};
        Backpack().Init(gridW, gridH, "背包");
        auto item = Backpack().Place(code, w, h, 0, 0, false, ItemProperty::Create(code), count);
        Warehouse() = test_items::GridFrom({".."}, nullptr, InventoryType::仓库);
        GameData::player()->coin = 0;
        Mgr().OpenFromMuseum(false);
        rt->Step();
        return item;
    }
    void TapItem(const InventoryItemPtr& item) {
        Tap(Centre(View(Mgr().playerInventoryUI.get(), item)->gameObject()));
    }

    // Screen pixels of a canvas point.
    static engine::Vec2 ToScreen(engine::Vec2 canvasPoint) {
        const float s = engine::RectOf(Mgr().gameObject())->canvas()->scaleFactor();
        // Canvas y is turned over against the screen height. With a scale of 0.5 on a 960 pixel
        // high screen, canvas point (100, 200) becomes (50, 860).
        return {canvasPoint.x * s, engine::Canvas::ScreenSize().y - canvasPoint.y * s};
    }
    // Screen point where a w x h item's centre must go for its top-left cell to be (x, y).
    static engine::Vec2 FootprintCentre(InventoryUI* ui, int x, int y, int w, int h) {
        const engine::RectF grid = ui->GridRect();
        const engine::Vec2 tl = InventoryUI::GetGridCellPosition(x, y) * InventoryUI::kPanelScale;
        // An item w cells wide spans w - 1 steps plus one cell, and half of that leads to its
        // centre. Rows run downwards, so the half height is subtracted.
        const float step = InventoryUI::StepCanvas(), cell = InventoryUI::CellCanvasSize();
        return ToScreen(
            {grid.x + tl.x + (step * (w - 1) + cell) / 2, grid.Top() + tl.y - (step * (h - 1) + cell) / 2});
    }
    static engine::Vec2 Centre(engine::GameObject* o) { return engine::RectOf(o)->ScreenRect().Center(); }
    ItemUI* View(InventoryUI* ui, const InventoryItemPtr& item) {
        auto it = Mgr().itemUIDictionary.find(item->UniqueID());
        // Null when the item has no view or its view is in another grid, so a test can also tell
        // which grid shows it.
        return it == Mgr().itemUIDictionary.end() || it->second->inventoryUI.get() != ui ? nullptr
                                                                                         : it->second.get();
    }

    void Press(engine::Vec2 at) {
        engine::Input::InjectPointerDown(-1, at);
        rt->Step();
    }
    // Moves in small steps, as a finger does, and stays over the target for a frame.
    void MoveTo(engine::Vec2 from, engine::Vec2 to, int steps = 8) {
        for (int i = 1; i <= steps; ++i) {
            // The last step has i equal to steps, so the pointer ends exactly on the target.
            engine::Input::InjectPointerMove(-1, engine::Vec2::Lerp(from, to, static_cast<float>(i) / steps));
            rt->Step();
        }
    }
    // Runs two frames after the pointer goes up, which makes a whole Drag 1 + 8 + 2 = 11 frames.
    void Release(engine::Vec2 at) {
        engine::Input::InjectPointerUp(-1, at);
        rt->Step();
        rt->Step();
    }
    void Drag(engine::Vec2 from, engine::Vec2 to) {
        Press(from);
        MoveTo(from, to);
        Release(to);
    }
    void Tap(engine::Vec2 at) {
        Press(at);
        Release(at);
    }

    bool withBatchSell = true;
    std::unique_ptr<engine::TestRuntime> rt;
    std::unique_ptr<SaveStore> store;
    // Items by their letter in the starting drawing. OpenMuseum fills both maps.
    std::map<char, InventoryItemPtr> bag, box;
    engine::LogCapture log;
};
