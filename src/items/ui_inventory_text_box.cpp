/*
 * Fills, sizes and runs a popup with the details of one item and its identify and sell buttons.
 * Create builds the widget tree hidden, an Init overload or InitProp stores the item with its
 * source and refills the labels through UpdateProperty, and ShowAt then puts the panel on screen.
 * The stored source decides what the buttons may do: a display case sells through a hook, a grid
 * record is removed and paid for here, and a bare prop cannot be sold. Identifying changes the
 * item first and then plays the reveal as a routine, which a later Init or Hide stops.
 */
#include "items/ui_inventory_text_box.hpp"

#include <cmath>

#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/settings.hpp"
#include "core/save/game_data.hpp"
#include "engine/base/log.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_build.hpp"
#include "items/item_art.hpp"
#include "items/model/item_text.hpp"
#include "ui/audio_manager.hpp"
#include "ui/button_sound.hpp"
#include "ui/global_hint_manager.hpp"
#include "ui/shell_style.hpp"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Text;
using engine::TextAnchor;
using engine::Vec2;

namespace {

constexpr float kPad = 28;
// With the 620 wide panel this is 620 - 56 = 564, the width that rows and wrapped description text
// share.
constexpr float kInnerWidth = UIInventoryTextBox::kWidth - kPad * 2;
constexpr float kButtonHeight = 100;

// Silent when no audio manager exists, so callers need no check of their own.
void PlaySfx(const char* name) {
    if (auto* audio = AudioManager::Instance()) audio->PlaySFX(name);
}

void SetActive(const Ref<GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}
// For a component the object that owns it is switched, while the overload above switches the
// object itself. Both ignore an empty reference, so a panel with some widgets unset can still be
// filled.
template <class T>
void SetActive(const Ref<T>& c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

// The label hangs from its parent's top left corner with y at 0. Callers that need another height
// overwrite anchoredPosition afterwards, as Create does for the name and quality.
Text* Line(GameObject* parent, const std::string& name, float size, Color color, TextAnchor align, float x,
           float w, float h) {
    GameObject* o = engine::ui::CreateUiObject(name, parent, false);
    engine::RectOf(o)->Place({0, 1}, {x, 0}, {w, h}, {0, 1});
    auto* t = o->AddComponent<Text>();
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    return t;
}

}  // namespace

// ---- ItemPropertyAffixUI -------------------------------------------------------------------------------

void ItemPropertyAffixUI::UpdateText(const AffixData& affixData, bool isPolluted) {
    // An affix id without a config row still gets a text: it is worded as an Attack affix. The map
    // name is looked up for PurifyMap alone and stays empty if the map is not found.
    const AffixDetails* row = ConfigManager::Instance().affixConfigs.GetById(affixData.id);
    const AffixEffect effect = row ? row->affixEffect : AffixEffect::Attack;
    std::string mapName;
    if (row && effect == AffixEffect::PurifyMap)
        if (const MapDetails* map = ConfigManager::Instance().MapConfigs.GetMapDetailsByCode(row->mapId))
            mapName = map->mapName;
    const ItemText::AffixRowText text = ItemText::AffixRow(effect, affixData.value, isPolluted, mapName);
    if (typeText) {
        typeText->SetText(text.label);
        typeText->color = Color::Hex(isPolluted ? COLOR_POLLUTED : Text_COLOR_NORMAL);
    }
    if (valueText) {
        valueText->SetText(text.value);
        valueText->color = Color::Hex(isPolluted ? COLOR_POLLUTED : COLOR_NORMAL);
    }
    if (icon) icon->color = Color::Hex(isPolluted ? COLOR_POLLUTED : COLOR_NORMAL);
}

// ---- UIInventoryTextBox: filling
// ---------------------------------------------------------------------------

std::function<void(BoothInstance*, float)>& UIInventoryTextBox::SellBoothItem() {
    // Built on the first call and shared by all panels. It holds no function until one is
    // assigned, which is why OnSell tests it before calling.
    static std::function<void(BoothInstance*, float)> f;
    return f;
}

// A reveal still running for the previous item must stop first, because it writes to the same
// labels and rows. The details and the grid are kept as plain pointers and must outlive their use
// here; the item is shared. Clearing boothInstance matters, since OnSell takes the display case
// route whenever it is set.
void UIInventoryTextBox::Init(const ItemDetails& details, const InventoryItemPtr& item, Inventory* grid,
                              InventoryManagerFrom from) {
    if (effect_.IsRunning()) StopRoutine(effect_);
    itemDetails = &details;
    inventory = grid;
    boothInstance = nullptr;
    inventoryManagerFrom = from;
    inventoryItem = item;
    itemBase = item;
    UpdateProperty();
}

void UIInventoryTextBox::Init(const ItemDetails& details, InventoryManagerFrom from,
                              const InventoryItemPtr& item, Inventory* grid) {
    Init(details, item, grid, from);
}

// Setting boothInstance sends OnSell down the display case route, and the empty inventoryItem
// means SellNow could do nothing with an exhibit. The fixed 博物馆 context lets the sell button
// appear and, for an unidentified exhibit, the identify button.
void UIInventoryTextBox::Init(const ItemDetails& details, BoothInstance* booth,
                              std::shared_ptr<ItemBase> exhibit) {
    if (effect_.IsRunning()) StopRoutine(effect_);
    itemDetails = &details;
    inventory = nullptr;
    inventoryItem = nullptr;
    boothInstance = booth;
    inventoryManagerFrom = InventoryManagerFrom::博物馆;
    itemBase = std::move(exhibit);
    UpdateProperty();
}

// With itemBase empty, UpdateProperty shows the values of the kind and hides the sell button.
// inventoryManagerFrom keeps its earlier value, which has no effect on the buttons because canSell
// tests itemBase first.
void UIInventoryTextBox::InitProp(const ItemDetails& details) {
    if (effect_.IsRunning()) StopRoutine(effect_);
    itemDetails = &details;
    inventory = nullptr;
    inventoryItem = nullptr;
    boothInstance = nullptr;
    itemBase = nullptr;
    UpdateProperty();
}

std::string UIInventoryTextBox::BuildScoreSpriteText(int score) {
    return ItemText::BuildScoreSpriteText(score);
}

std::string UIInventoryTextBox::BuildUnknownScoreText(int count) {
    return ItemText::BuildUnknownScoreText(count);
}

// Name, quality, description and picture come from the kind. The remaining values come from the
// instance if it has an itemProperty, otherwise from the kind through UpdatePropProperty. An
// instance that needs identification is handed on to UpdateArtifactProperty.
void UIInventoryTextBox::UpdateProperty() {
    if (!itemDetails) return;
    const ItemDetails& d = *itemDetails;
    if (nameText) nameText->SetText(d.itemName);
    if (qualityText) {
        qualityText->SetText(ItemQualityName(d.quality));
        qualityText->color = ItemArt::QualityColor(d.quality);
    }
    if (descriptionText) {
        descriptionText->SetText(d.description);
        // The whole row around the text is switched, not just the text, so that RefreshLayout
        // closes the gap when the description is empty.
        descriptionText->gameObject()->parent()->SetActive(!d.description.empty());
    }
    if (icon) icon->sprite = ItemArt::Picture(&d, false);
    if (!itemBase || !itemBase->itemProperty) {
        UpdatePropProperty();
    } else {
        const ItemProperty& p = *itemBase->itemProperty;
        if (priceText) priceText->SetText(ItemText::N0(itemBase->Price()));
        if (interestText) interestText->SetText(ItemText::N0(itemBase->Interest()));
        if (sealValue) sealValue->SetText(ItemText::TwoDecimals(p.SealBaseValue()));
        if (exhibitDaysText)
            exhibitDaysText->SetText(p.isPolluted ? std::string("已污染")
                                                  : ItemText::ExhibitDaysLine(p.exhibitDays));
        SetActive(exhibitDaysText, Settings::debug);
        SetActive(pollutedMark, p.isPolluted);
        // Off by default; UpdateArtifactProperty turns it on again where identifying is possible.
        SetActive(authenticateBtn, false);
        if (p.identifyStatus == IdentifyStatus::NotRequired) {
            SetActive(pendingMark, false);
            for (auto& row : itemPropertyAffixUIs) SetActive(row, false);
            SetActive(scoreBlock, false);
            SetActive(polluteScoreBlock, false);
            SetSealColour(p.isPolluted);
        } else {
            UpdateArtifactProperty();
        }
    }
    // Sell only where a sale can happen: the museum hall (or a display case). Without an
    // instance (a slotted prop) there is nothing to sell.
    const bool canSell =
        itemBase && itemBase->itemProperty && inventoryManagerFrom == InventoryManagerFrom::博物馆;
    SetActive(cellBtn, canSell);
    // Must follow the sell button's switch: the panel height reserves room for active buttons, and
    // their positions depend on whether one or two are shown. The layout done inside
    // UpdateArtifactProperty ran before that was settled.
    RefreshLayout();
}

// Needs itemDetails to be set, which UpdateProperty checks before calling. It does not lay out the
// rows it hides; the caller does that afterwards.
void UIInventoryTextBox::UpdatePropProperty() {
    const ItemDetails& d = *itemDetails;
    SetActive(pollutedMark, false);
    if (priceText) priceText->SetText(ItemText::N0(d.price));
    if (interestText) interestText->SetText(ItemText::N0(d.interest));
    if (sealValue) sealValue->SetText(std::to_string(d.sealLevel));
    SetActive(authenticateBtn, false);
    SetActive(pendingMark, false);
    SetActive(scoreBlock, false);
    SetActive(polluteScoreBlock, false);
    SetActive(exhibitDaysText, false);
    for (auto& row : itemPropertyAffixUIs) SetActive(row, false);
    SetSealColour(false);
}

// In the panel made by Create, sealValueText is the row's caption and sealValue its number, so the
// two change colour together.
void UIInventoryTextBox::SetSealColour(bool polluted) {
    const Color c = Color::Hex(polluted ? COLOR_POLLUTED : COLOR_NORMAL);
    if (sealValueText) sealValueText->color = c;
    if (sealValue) sealValue->color = c;
}

// Needs an itemBase with an itemProperty. An Identified item shows its real score, seal and
// affixes; with any other status these are masked and the pending note is shown.
void UIInventoryTextBox::UpdateArtifactProperty() {
    const ItemProperty& p = *itemBase->itemProperty;
    SetActive(scoreBlock, true);
    if (p.identifyStatus == IdentifyStatus::Identified) {
        SetActive(authenticateBtn, false);
        SetActive(pendingMark, false);
        // The cast drops any fraction, so a score of 87.9 would read 87. Both score labels get the
        // same text, because the pollution flag decides below which of the two blocks is visible.
        const std::string score = BuildScoreSpriteText(static_cast<int>(p.GetBaseScore()));
        if (scoreValue) scoreValue->SetText(score);
        if (polluteScoreValue) polluteScoreValue->SetText(score);
        if (sealValue) sealValue->SetText(ItemText::TwoDecimals(p.SealBaseValue()));
        // Rows beyond the item's affixes are hidden, and affixes beyond the rows are not shown.
        // With six rows, three affixes fill rows 0 to 2 and hide 3 to 5, while eight affixes show
        // only the first six.
        for (std::size_t i = 0; i < itemPropertyAffixUIs.size(); ++i) {
            const bool shown = i < p.affixes.size();
            SetActive(itemPropertyAffixUIs[i], shown);
            if (shown && itemPropertyAffixUIs[i])
                itemPropertyAffixUIs[i]->UpdateText(p.affixes[i], p.isPolluted);
        }
    } else {
        // The identify button is withheld in the 游戏 context, though the item still shows as
        // pending there.
        SetActive(authenticateBtn, inventoryManagerFrom != InventoryManagerFrom::游戏);
        const std::string unknown = BuildUnknownScoreText(3);
        if (scoreValue) scoreValue->SetText(unknown);
        if (polluteScoreValue) polluteScoreValue->SetText(unknown);
        if (sealValue) sealValue->SetText("???");
        SetActive(pendingMark, true);
        for (auto& row : itemPropertyAffixUIs) SetActive(row, false);
    }
    SetSealColour(p.isPolluted);
    SetActive(scoreBlock, !p.isPolluted);
    SetActive(polluteScoreBlock, p.isPolluted);
    RefreshLayout();
}

// ---- identify --------------------------------------------------------------------------------------------

void UIInventoryTextBox::OnIdentify() {
    // Only a Pending item gets past these checks. The item is changed before the effect starts, so
    // closing the panel halfway cuts the animation short but does not undo the result.
    if (!itemBase || !itemBase->itemProperty) return;
    if (itemBase->itemProperty->identifyStatus != IdentifyStatus::Pending) return;
    itemBase->itemProperty->Identify();
    PlayIdentifyEffect();
}

// Restarts rather than stacks: two reveals at once would hide and show the same rows against each
// other.
void UIInventoryTextBox::PlayIdentifyEffect() {
    if (effect_.IsRunning()) StopRoutine(effect_);
    effect_ = StartRoutine(IdentifyEffect());
}

engine::Routine UIInventoryTextBox::IdentifyEffect() {
    // The local copy keeps the item alive across the waits below, even if itemBase is replaced
    // meanwhile, so the reference p does not outlive its owner.
    std::shared_ptr<ItemBase> item = itemBase;
    if (!item || !item->itemProperty) co_return;
    const ItemProperty& p = *item->itemProperty;
    SetActive(authenticateBtn, false);
    SetActive(pendingMark, false);
    const std::string score = BuildScoreSpriteText(static_cast<int>(p.GetBaseScore()));
    if (scoreValue) scoreValue->SetText(score);
    if (polluteScoreValue) polluteScoreValue->SetText(score);
    if (sealValue) sealValue->SetText(ItemText::TwoDecimals(p.SealBaseValue()));
    if (priceText) priceText->SetText(ItemText::TwoDecimals(item->Price()));
    if (interestText) interestText->SetText(ItemText::TwoDecimals(item->Interest()));
    // Affix rows start hidden and come back one at a time, with a new layout for each so the panel
    // grows as they appear. The wait follows the last row too: four affixes take about 4 x 0.35 =
    // 1.4 seconds before the closing steps run.
    for (auto& row : itemPropertyAffixUIs) SetActive(row, false);
    RefreshLayout();
    for (std::size_t i = 0; i < p.affixes.size() && i < itemPropertyAffixUIs.size(); ++i) {
        SetActive(itemPropertyAffixUIs[i], true);
        if (itemPropertyAffixUIs[i]) itemPropertyAffixUIs[i]->UpdateText(p.affixes[i], p.isPolluted);
        RefreshLayout();
        co_await engine::WaitForSeconds{kIdentifyRowSeconds};
    }
    SetSealColour(p.isPolluted);
    SetActive(scoreBlock, !p.isPolluted);
    SetActive(polluteScoreBlock, p.isPolluted);
    RefreshLayout();
}

// ---- selling
// ------------------------------------------------------------------------------------------------

void UIInventoryTextBox::OnSell() {
    if (!itemBase || !itemBase->itemProperty || !itemDetails) return;
    auto* hints = GlobalHintManager::Instance();
    if (boothInstance) {
        // An exhibit: the display case sells it once the list popup is confirmed.
        const float price = itemBase->Price();
        // The confirm callback carries the booth and the price instead of the panel, because the
        // panel closes at once and may show another item by the time the player answers. The sale
        // therefore uses the price that the popup displayed.
        BoothInstance* booth = boothInstance;
        if (hints)
            hints->ShowSellPopup(
                {{itemBase->Code(), 1}}, "取消", nullptr, "确认",
                [booth, price](float) {
                    if (SellBoothItem()) SellBoothItem()(booth, price);
                },
                price);
        Hide();
        return;
    }
    // This tests the manager's current context, not the one stored in the panel. Outside 博物馆
    // nothing is sold and only an inventory refresh is raised.
    auto* mgr = InventoryUIManager::Instance();
    if (mgr && mgr->inventoryManagerFrom != InventoryManagerFrom::博物馆) {
        EventHandler::CallInventoryUpdate();
        return;
    }
    if (itemDetails->quality == ItemQuality::神话物品 && hints) {
        hints->ShowBoxPopup(
            "是否要出售神话物品 " + itemDetails->itemName, "提示", "取消", [] { engine::Log::Info("取消"); },
            "确定",
            [ref = Ref<UIInventoryTextBox>(this), item = inventoryItem, grid = inventory] {
                // The answer arrives later, when the panel may be gone or refilled. The sale goes
                // ahead only if the panel still shows the same record from the same grid, so a
                // late confirmation cannot sell a different item.
                if (ref && ref->inventoryItem == item && ref->inventory == grid) ref->SellNow();
            });
        return;
    }
    SellNow();
}

void UIInventoryTextBox::SellNow() {
    // The local copy keeps the record usable after the removal, when its unique ID is still
    // needed. Props and exhibits have no grid record and stop here.
    InventoryItemPtr item = inventoryItem;
    if (!item || !inventory) return;
    PlaySfx("chushou");
    // Read before the removal, so that taking the unit out cannot affect the amount paid.
    const float price = item->Price();
    // Paid only when a unit really left the grid.
    InventoryItemPtr removed = inventory->Remove(item->RootX, item->RootY, 1);
    if (!removed) return;
    if (PlayerInfo* player = GameData::player()) {
        player->coin += price;
        EventHandler::CallUpdatePlayerInfoEvent(*player);
    }
    // The on-screen entry goes only when the grid no longer knows the ID. A stack with units left
    // is still found and keeps its entry.
    if (auto* mgr = InventoryUIManager::Instance(); mgr && !inventory->GetItemByUniqueID(item->UniqueID()))
        mgr->itemUIDictionary.erase(item->UniqueID());
    // Closed before the update is raised, so its listeners run with the panel already hidden.
    Hide();
    EventHandler::CallInventoryUpdate();
}

// ---- showing
// ------------------------------------------------------------------------------------------------

bool UIInventoryTextBox::IsShown() const { return gameObject()->activeSelf(); }

// Taken from the size that RefreshLayout last set, so fill the panel before using this to position
// it. A body of 620 by 376 gives 310 and 188; without a body the result is zero.
Vec2 UIInventoryTextBox::HalfSize() const {
    const auto* rt = main ? engine::RectOf(main.get()) : nullptr;
    return rt ? Vec2{rt->sizeDelta.x / 2, rt->sizeDelta.y / 2} : Vec2{};
}

engine::RectF UIInventoryTextBox::ScreenRect() const {
    const engine::Canvas* canvas = engine::RectOf(gameObject())->canvas();
    // Without a canvas, a 1080 by 1920 rectangle at the origin stands in.
    return canvas ? canvas->CanvasRect() : engine::RectF{0, 0, 1080, 1920};
}

// Turns the blocker on immediately, so a caller that wants it held back must call
// DisableBlockerFor after this, not before.
void UIInventoryTextBox::ShowAt(Vec2 centre) {
    gameObject()->SetActive(true);
    if (blocker) blocker->gameObject()->SetActive(true);
    gameObject()->SetAsLastSibling();
    if (main) engine::RectOf(main.get())->anchoredPosition = centre;
    // The buttons are siblings of the body, not its children, and do not move with it.
    PlaceButtons();
}

void UIInventoryTextBox::Hide() {
    if (effect_.IsRunning()) StopRoutine(effect_);
    if (blockerRoutine_.IsRunning()) StopRoutine(blockerRoutine_);
    // The blocker may live elsewhere (the inventory screen keeps it under its grids).
    if (blocker) blocker->gameObject()->SetActive(false);
    gameObject()->SetActive(false);
}

// Also covers the panel being switched off by a route other than Hide.
void UIInventoryTextBox::OnDisable() {
    if (effect_.IsRunning()) StopRoutine(effect_);
}

void UIInventoryTextBox::DisableBlockerFor(float seconds) {
    // Off entirely, so that a second tap on the item reaches it (a double tap).
    if (blocker) blocker->gameObject()->SetActive(false);
    // An earlier delay must not survive, or it would bring the blocker back before the new one has
    // passed.
    if (blockerRoutine_.IsRunning()) StopRoutine(blockerRoutine_);
    blockerRoutine_ = StartRoutine(BlockerDelay(seconds));
}

// Stops the timer and nothing else. Cancelled mid-delay, the blocker stays off until ShowAt or a
// new delay turns it on.
void UIInventoryTextBox::CancelBlockerDelay() {
    if (blockerRoutine_.IsRunning()) StopRoutine(blockerRoutine_);
}

engine::Routine UIInventoryTextBox::BlockerDelay(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    // The panel may have closed during the wait. As the blocker can sit outside it, switching it
    // on then would leave an unseen sheet catching taps.
    if (blocker && IsShown()) blocker->gameObject()->SetActive(true);
}

// Stacks the visible rows, then sets the body height from where the stack ended. The y value runs
// downwards from -178: one 50 high row moves it to -236, active buttons to -348, and the height
// becomes 348 + 28 = 376.
void UIInventoryTextBox::RefreshLayout() {
    if (!main) return;
    // Rows stacked from the top in their order; hidden ones take no room.
    float y = -kPad - 150;  // below the picture and name
    GameObject* body = main.get();
    for (std::size_t i = 0; i < body->childCount(); ++i) {
        GameObject* row = body->GetChild(i);
        // Rows are recognised by name prefix. Picture, name, quality and pollution mark do not
        // match and keep their fixed places, so a new stacked row needs a name starting with Row
        // or Affix.
        if (row->name().rfind("Row", 0) != 0 && row->name().rfind("Affix", 0) != 0) continue;
        if (!row->activeSelf()) continue;
        auto* rt = engine::RectOf(row);
        float h = rt->sizeDelta.y;
        if (row->name() == "RowDescription" && descriptionText) {
            const Vec2 pref = descriptionText->PreferredSize(kInnerWidth);
            // The row grows with the wrapped text but does not go below 48, so a single short line
            // still gets a full row.
            h = std::max(48.0f, pref.y + 8);
            rt->sizeDelta = {kInnerWidth, h};
        }
        rt->Place({0, 1}, {kPad, y}, {rt->sizeDelta.x, h}, {0, 1});
        y -= h + 8;
    }
    const bool buttons = (cellBtn && cellBtn->gameObject()->activeSelf()) ||
                         (authenticateBtn && authenticateBtn->gameObject()->activeSelf());
    if (buttons) y -= kButtonHeight + 12;
    auto* rt = engine::RectOf(body);
    rt->sizeDelta = {kWidth, -y + kPad};
    PlaceButtons();
}

// Puts the buttons one padding above the body's lower edge, treating the body's position as its
// centre. For a height of 376 their centre lies 188 - 28 - 50 = 110 below it. When both are active
// they shift 140 to either side; at 260 wide that leaves a gap of 20 between them.
void UIInventoryTextBox::PlaceButtons() {
    if (!main) return;
    auto* rt = engine::RectOf(main.get());
    const Vec2 c = rt->anchoredPosition;
    const float bottom = c.y - rt->sizeDelta.y / 2 + kPad + kButtonHeight / 2;
    const bool both = cellBtn && cellBtn->gameObject()->activeSelf() && authenticateBtn &&
                      authenticateBtn->gameObject()->activeSelf();
    if (authenticateBtn)
        engine::RectOf(authenticateBtn->gameObject())
            ->Place({0.5f, 0.5f}, {c.x + (both ? -140.0f : 0.0f), bottom}, {260, kButtonHeight});
    if (cellBtn)
        engine::RectOf(cellBtn->gameObject())
            ->Place({0.5f, 0.5f}, {c.x + (both ? 140.0f : 0.0f), bottom}, {260, kButtonHeight});
}

// ---- building
// -----------------------------------------------------------------------------------------------

UIInventoryTextBox* UIInventoryTextBox::Create(GameObject* parent) {
    // The panel comes back hidden and empty; call Init or InitProp and then ShowAt. The order in
    // which the rows are made below is the order in which RefreshLayout stacks them.
    GameObject* root = shell::Node(parent, "UIInventoryTextBox");
    // A clear full-screen button behind the panel: a tap beside it closes it.
    GameObject* blockerObj = shell::Node(root, "Blocker");
    auto* shade = blockerObj->AddComponent<engine::Image>();
    shade->color = Color{0, 0, 0, 40};
    auto* blocker = blockerObj->AddComponent<engine::Button>();

    engine::Image* panel = shell::Panel(root, "Main", {kWidth, 700});
    GameObject* body = panel->gameObject();
    // The component sits on the root, so hiding its object takes the body and both buttons with
    // it.
    auto* box = root->AddComponent<UIInventoryTextBox>();
    box->main = body;
    box->blocker = blocker;
    blocker->onClick.AddListener([ref = Ref<UIInventoryTextBox>(box)] {
        if (ref) ref->Hide();
    });
    root->AddComponent<engine::CloseOnEscape>()->onEscape = [ref = Ref<UIInventoryTextBox>(box)] {
        if (ref) ref->Hide();
    };

    GameObject* iconObj = engine::ui::CreateUiObject("Icon", body, false);
    engine::RectOf(iconObj)->Place({0, 1}, {kPad, -kPad}, {130, 130}, {0, 1});
    box->icon = iconObj->AddComponent<engine::Image>();
    box->icon->preserveAspect = true;
    box->icon->raycastTarget = false;
    box->nameText =
        Line(body, "Name", 48, theme::kParchment, TextAnchor::MiddleLeft, 0, kInnerWidth - 150, 64);
    engine::RectOf(box->nameText->gameObject())->anchoredPosition = {kPad + 150, -kPad - 4};
    box->nameText->font = engine::FontFace::Serif;
    box->qualityText = Line(body, "Quality", 32, theme::kWarm, TextAnchor::MiddleLeft, 0, 260, 44);
    engine::RectOf(box->qualityText->gameObject())->anchoredPosition = {kPad + 150, -kPad - 74};
    GameObject* polluted = engine::ui::CreateUiObject("PollutedMark", body, false);
    engine::RectOf(polluted)->Place({0, 1}, {kPad + 420, -kPad - 74}, {140, 44}, {0, 1});
    auto* pollutedBg = polluted->AddComponent<engine::Image>();
    pollutedBg->color = theme::kDangerDeep;
    pollutedBg->cornerRadius = 10;
    shell::Label(polluted, "Text", "已污染", 28, TextAnchor::MiddleCenter, Color::Hex("#e3d4b9"));
    box->pollutedMark = polluted;

    // The y of 0 is only a placeholder until RefreshLayout stacks the row.
    auto row = [&](const std::string& name, float h) {
        GameObject* r = engine::ui::CreateUiObject(name, body, false);
        engine::RectOf(r)->Place({0, 1}, {kPad, 0}, {kInnerWidth, h}, {0, 1});
        return r;
    };
    GameObject* desc = row("RowDescription", 90);
    box->descriptionText = shell::Label(desc, "Text", "", 32, TextAnchor::UpperLeft, theme::kParchmentDim);

    // Writes the number label to the given member and returns the row and its caption, which the
    // seal row needs for tinting.
    auto valueRow = [&](const std::string& name, const std::string& label, Ref<Text>* value) {
        GameObject* r = row(name, 50);
        Text* l = Line(r, "Label", 34, theme::kParchmentDim, TextAnchor::MiddleLeft, 0, 200, 50);
        l->SetText(label);
        Text* v = Line(r, "Value", 36, theme::kParchment, TextAnchor::MiddleLeft, 200, kInnerWidth - 200, 50);
        *value = v;
        return std::make_pair(r, l);
    };
    valueRow("RowPrice", "售价", &box->priceText);
    valueRow("RowInterest", "展出收益", &box->interestText);
    auto [sealRow, sealLabel] = valueRow("RowSeal", "封印值", &box->sealValue);
    box->sealBlock = sealRow;
    box->sealValueText = sealLabel;

    auto scoreRow = [&](const std::string& name, const std::string& label, Color colour, Ref<Text>* value) {
        GameObject* r = row(name, 64);
        Text* l = Line(r, "Label", 34, colour, TextAnchor::MiddleLeft, 0, 200, 64);
        l->SetText(label);
        Text* v = Line(r, "Value", 40, theme::kParchment, TextAnchor::MiddleLeft, 200, kInnerWidth - 200, 64);
        // Score text is built as sprite text, so its label needs the digit sheet to draw from.
        v->spriteSheet = ItemArt::DigitSheet();
        *value = v;
        return r;
    };
    // Only one of the two score rows is visible once an item is filled in, so they take the same
    // place in the stack.
    box->scoreBlock = scoreRow("RowScore", "评分", theme::kWarm, &box->scoreValue);
    box->polluteScoreBlock =
        scoreRow("RowPollutedScore", "污染评分", Color::Hex("#747474"), &box->polluteScoreValue);
    GameObject* pending = row("RowPending", 48);
    shell::Label(pending, "Text", "未鉴定：鉴定后显示词条与封印值", 30, TextAnchor::MiddleLeft, theme::kWarm);
    box->pendingMark = pending;

    // The number of rows made here is the limit on how many affixes the panel can show; the
    // filling code adapts to the vector's size.
    for (int i = 0; i < 6; ++i) {
        GameObject* r = row("Affix_" + std::to_string(i), 50);
        auto* affix = r->AddComponent<ItemPropertyAffixUI>();
        GameObject* dot = engine::ui::CreateUiObject("Icon", r, false);
        engine::RectOf(dot)->Place({0, 0.5f}, {6, 0}, {18, 18}, {0, 0.5f});
        affix->icon = dot->AddComponent<engine::Image>();
        affix->icon->cornerRadius = 9;
        affix->icon->raycastTarget = false;
        affix->typeText = Line(r, "Type", 34, Color::Hex("#F1A9A9"), TextAnchor::MiddleLeft, 36, 330, 50);
        affix->valueText =
            Line(r, "Value", 34, Color::Hex("#66E550"), TextAnchor::MiddleRight, 370, kInnerWidth - 370, 50);
        engine::RectOf(affix->typeText->gameObject())->anchoredPosition = {36, 0};
        engine::RectOf(affix->valueText->gameObject())->anchoredPosition = {370, 0};
        box->itemPropertyAffixUIs.emplace_back(affix);
    }
    GameObject* days = row("RowExhibitDays", 44);
    box->exhibitDaysText = shell::Label(days, "Text", "", 28, TextAnchor::MiddleLeft, theme::kParchmentDim);

    // Parented to the root rather than the body, so the row stacking passes them by and
    // PlaceButtons has to position them.
    engine::Button* identify = shell::TextButton(root, "IdentifyBtn", "鉴定", {260, kButtonHeight});
    identify->gameObject()->AddComponent<ButtonSound>();
    identify->onClick.AddListener([ref = Ref<UIInventoryTextBox>(box)] {
        if (ref) ref->OnIdentify();
    });
    engine::Button* sell =
        shell::TextButton(root, "SellBtn", "出售", {260, kButtonHeight}, shell::ButtonKind::Secondary);
    sell->gameObject()->AddComponent<ButtonSound>();
    sell->onClick.AddListener([ref = Ref<UIInventoryTextBox>(box)] {
        if (ref) ref->OnSell();
    });
    box->authenticateBtn = identify;
    box->cellBtn = sell;
    root->SetActive(false);
    return box;
}
