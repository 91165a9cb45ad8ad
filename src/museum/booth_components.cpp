/*
 * Runs the museum's display cases: their icons and lights, the markers that follow them on the
 * canvas, taps on open and locked cases, and the lighting for each case type. BoothInstance reads
 * its item from the save by booth id and draws whatever SetCode and SetBoothItem are given. Taps
 * and marker buttons are handed to BoothManager, which handles unlocking, swapping, unloading and
 * selling. BoothLightControl dims the scene and lights one group of cases at a time.
 */
#include "museum/booth_components.hpp"

#include "core/save/game_data.hpp"
#include "core/save/museum_info.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "items/model/item.hpp"
#include "museum/booth_manager.hpp"
#include "museum/booth_place_ui.hpp"
#include "museum/model/museum_text.hpp"
#include "museum/museum_art.hpp"
#include "museum/museum_view.hpp"

void WorldAnchorUI::LateUpdate() {
    engine::Camera2D* cam = engine::Camera2D::main();
    auto* rt = gameObject()->GetComponent<engine::RectTransform>();
    if (!cam || !rt) return;
    const engine::Vec2 screen = cam->WorldToScreen(worldPoint);
    const engine::Vec2 size = engine::Camera2D::ScreenSize();
    if (size.x <= 0 || size.y <= 0) return;
    // Canvas units from the screen's centre, y up.
    auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
    // Screen pixels are divided by the canvas scale. On a 1080 by 1920 screen with factor 2, the
    // pixel (540, 480) becomes (0, 240) before the offset: centred, and above the middle because y
    // is flipped.
    const float factor = canvas ? canvas->scaleFactor() : 1.0f;
    const float scale = factor > 0 ? 1.0f / factor : 1.0f;
    rt->SetAnchor({0.5f, 0.5f});
    rt->anchoredPosition = {(screen.x - size.x * 0.5f) * scale + screenOffset.x,
                            (size.y * 0.5f - screen.y) * scale + screenOffset.y};
    auto* child = keepOnScreen ? keepOnScreen->GetComponent<engine::RectTransform>() : nullptr;
    if (!child) return;
    const float edge = size.x * 0.5f * scale - kScreenMargin;
    const float half = child->sizeDelta.x * 0.5f, x = rt->anchoredPosition.x;
    float shift = 0;
    // Only a child that fits between the margins is moved. With edge 500, half 100 and x 450, its
    // right end is at 550, so the shift is -50. A wider child keeps a shift of 0.
    if (half * 2 <= edge * 2) {
        if (x - half < -edge) shift = -edge - (x - half);
        if (x + half > edge) shift = edge - (x + half);
    }
    child->anchoredPosition.x = shift;
}

// ---- BoothInstance ----

void BoothInstance::SetCode(int code) {
    code_ = code;
    if (code == -1) {
        SetBoothItem(nullptr);
        if (pollutedHint) pollutedHint->SetActive(false);
    }
    if (iconSpriteRenderer) iconSpriteRenderer->sprite = code == -1 ? spriteNone : museum_art::ItemIcon(code);
    if (iconObject) iconObject->SetActive(code != -1);
}

// The pointer leads straight into the save's map, so it must not be kept after that entry could be
// removed. Null means no museum, an empty case or no entry for this id.
BoothItem* BoothInstance::boothItem() const {
    MuseumInfo* museum = GameData::museumInfo();
    if (!museum || code_ == -1) return nullptr;
    auto it = museum->boothKeyValuePairs.find(id);
    return it == museum->boothKeyValuePairs.end() ? nullptr : &it->second;
}

// Three looks: an empty case has everything off, a normal item gets a light cone and lampshade in
// its quality, and a polluted one keeps the lampshade but swaps the light for the hint. The item
// itself is not stored.
void BoothInstance::SetBoothItem(const BoothItem* item) {
    const bool polluted = item && item->itemProperty && item->itemProperty->isPolluted;
    const ItemDetails* kind = item ? item->GetItemDetails() : nullptr;
    const ItemQuality quality = kind ? kind->quality : ItemQuality::普通物品;
    if (lightObject) lightObject->SetActive(item && !polluted);
    if (pollutedHint) pollutedHint->SetActive(polluted);
    if (lampshadeSR) {
        lampshadeSR->gameObject()->SetActive(item != nullptr);
        lampshadeSR->sprite = museum_art::Lampshade(quality, polluted);
    }
    if (lightSR && item && !polluted) lightSR->sprite = museum_art::LightCone(quality);
}

// Showing brings back the base alone. Icon and lights depend on the contents and have to be set
// again through SetCode and SetBoothItem.
void BoothInstance::SetShown(bool shown) {
    if (baseObject) baseObject->SetActive(shown);
    if (!shown) {
        if (iconObject) iconObject->SetActive(false);
        if (lightObject) lightObject->SetActive(false);
        if (pollutedHint) pollutedHint->SetActive(false);
        if (lampshadeSR) lampshadeSR->gameObject()->SetActive(false);
    }
}

void BoothInstance::OnClick() {
    BoothManager* manager = BoothManager::Instance();
    MuseumUIManager* ui = MuseumUIManager::Instance();
    if (!manager || !ui) return;
    if (auto* view = MuseumViewControl::Instance()) view->FocusOnTarget(gameObject(), false);
    // A locked case never becomes the selection; it only asks about unlocking, and not while the
    // placing panel is open.
    if (isLock) {
        if (!ui->GetBoothPlaceUIActiveSelf()) manager->AskUnlock(boothAreaListIndex);
        return;
    }
    BoothPlaceUI* panel = ui->boothPlaceUI.get();
    if (!ui->GetBoothPlaceUIActiveSelf()) {
        panel = ui->OpenBoothPlaceUI(boothType);
        manager->CloseAllNoneHint();
    } else if (!IsEmpty()) {
        manager->OpenUIInventoryTextBox(this);
    } else if (panel && panel->selectBoothItemUI && manager->CurSelectId() == id) {
        // Reached when an empty case that is already selected is tapped again with a list entry
        // chosen. The first tap selects the case and the second places the item, so this must run
        // before the selection changes below.
        BoothItemUI* entry = panel->selectBoothItemUI.get();
        if (entry->inventoryItem && entry->inventory)
            manager->SwapBoothItems(this, *entry->inventoryItem, *entry->inventory);
    }
    if (panel && panel->curBoothType != boothType) {
        panel->SetSelectIndex(0);
        panel->RefreshBoothUI(boothType);
    }
    // Read before the new id is stored, so that the manager can still update the case being left.
    const int last = manager->CurSelectId();
    manager->SetCurSelectId(id);
    manager->UpdateCurrentSelectBooth(last);
    manager->OpenBoothSelectView(boothType, this);
    // The list was drawn for the case picked before; its "shown elsewhere" badges follow this one.
    if (panel) panel->MarkShownElsewhere();
}

// ---- markers ----

void BoothWorldItemUI::ShowNone(bool shown) {
    if (noneHint) noneHint->SetActive(shown);
}

// The price text is written only when the marker is shown; hiding it leaves the old text in place.
void BoothWorldItemUI::ShowHave(bool shown, float price) {
    if (haveHint) haveHint->SetActive(shown);
    if (shown && coinText) coinText->SetText(museum_text::N0(price));
}

// Guarded because a second run would double the listeners and make one click act twice. The
// buttons must be assigned beforehand, while boothInstance is looked up at click time and may
// change later.
void BoothWorldItemUI::Wire() {
    if (wired_) return;
    wired_ = true;
    engine::Ref<BoothWorldItemUI> self(this);
    if (addBtn)
        addBtn->onClick.AddListener([self] {
            if (self && self->boothInstance) self->boothInstance->OnClick();
        });
    if (desBtn)
        desBtn->onClick.AddListener([self] {
            if (self && self->boothInstance)
                if (auto* m = BoothManager::Instance()) m->OpenUIInventoryTextBox(self->boothInstance.get());
        });
    if (unloadBtn)
        unloadBtn->onClick.AddListener([self] {
            if (self && self->boothInstance)
                if (auto* m = BoothManager::Instance()) m->UnloadBoothItems(self->boothInstance.get());
        });
    if (sellBtn)
        sellBtn->onClick.AddListener([self] {
            if (self && self->boothInstance)
                if (auto* m = BoothManager::Instance()) m->AskSell(self->boothInstance.get());
        });
}

void BoothLockArea::OnClick() {
    // The camera goes to the area's middle (its collider's centre) at once.
    if (auto* view = MuseumViewControl::Instance()) {
        engine::Vector3 at = gameObject()->position();
        if (auto* box = GetComponent<engine::BoxCollider2D>())
            at = {at.x + box->offset.x, at.y + box->offset.y, at.z};
        view->FocusOnWorldPositionMoment(at);
    }
    MuseumUIManager* ui = MuseumUIManager::Instance();
    if (ui && ui->GetBoothPlaceUIActiveSelf()) return;
    if (auto* m = BoothManager::Instance()) m->AskUnlock(boothAreaListIndex);
}

// ---- lights ----

void BoothLightControl::Awake() {
    // A light assigned beforehand wins; the tag search is only the fallback.
    if (globalLight) return;
    if (engine::GameObject* o = engine::GameObject::FindWithTag("GlobalLight"))
        globalLight = o->GetComponent<engine::Light2D>();
}

// Each group is set on or off on every call, so the previous type needs no separate reset. NONE
// matches no group, which turns all three off and restores the normal global colour.
void BoothLightControl::OpenLightByBoothType(BoothType type) {
    auto set = [](std::vector<engine::Ref<engine::GameObject>>& group, bool on) {
        for (auto& l : group)
            if (l) l->SetActive(on);
    };
    if (globalLight) globalLight->color = type == BoothType::NONE ? kNormal : kDim;
    set(floorBoothLights, type == BoothType::地面展柜);
    set(leftWallBoothLights, type == BoothType::左墙展柜);
    set(rightWallBoothLights, type == BoothType::右墙展柜);
}

void BoothLightControl::RestoreLight() { OpenLightByBoothType(BoothType::NONE); }
