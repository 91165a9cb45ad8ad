/*
 * Turns the run's box records into scene objects and carries a search from the button to the
 * opened inventory. BoxManager creates the objects after a map load or a drop; BoxUIManager tracks
 * the boxes within the player's reach and checks sanity, danger and advert passes before Open asks
 * BoxManager for the contents. Contents already stored for a cell are reused, otherwise they are
 * made on the spot and the first-search rules run. The records in GameData are the shared state,
 * and boxes and labels find theirs through the cell key.
 */
#include "ruins/box_manager.hpp"

#include <cmath>
#include <limits>

#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/game_state.hpp"
#include "core/model/settings.hpp"
#include "core/model/utility.hpp"
#include "core/player/player_info.hpp"
#include "core/save/game_data.hpp"
#include "core/save/save_store.hpp"
#include "engine/base/log.hpp"
#include "engine/render/world.hpp"
#include "engine/resources/resources.hpp"
#include "engine/runtime/time.hpp"
#include "engine/ui/world_anchor.hpp"
#include "items/model/inventory.hpp"
#include "items/prop_ui.hpp"
#include "online/ad_manager.hpp"
#include "online/model/privilege_manager.hpp"
#include "ruins/game_manager.hpp"
#include "ruins/game_ui.hpp"
#include "ruins/model/box_rules.hpp"
#include "ruins/player.hpp"
#include "ruins/tile_map_manager.hpp"
#include "ui/global_hint_manager.hpp"

using engine::GameObject;

namespace {

constexpr const char* kSanZeroHint = "精神崩溃状态下无法探索遗迹";
constexpr const char* kDangerText = "当前遗迹过于危险，将会产生大量精神污染，请慎重选择";
constexpr const char* kPurifyText =
    "1、观看视频请求神灵净化宝箱\n2、产出物品将填满整个箱子，不留空隙\n3、保底至少产出一个神话物品\n"
    "4、挑战3次Boss可免视频，直接净化宝箱";

// Without a player the level counts as 0, so labels and the button can still be worked out.
int PlayerLevel() {
    const PlayerInfo* p = GameData::player();
    return p ? p->level : 0;
}

std::string BoxObjectName(Vector2Int cell) { return "Box_" + CellKey(cell); }

}  // namespace

// ---- Box ------------------------------------------------------------------------------------

void Box::OnTriggerEnter2D(engine::ColliderComponent2D& other) {
    if (other.tag() != "Player") return;
    if (auto* ui = BoxUIManager::Instance()) ui->RegisterBox(this);
}

void Box::OnTriggerExit2D(engine::ColliderComponent2D& other) {
    if (other.tag() != "Player") return;
    if (auto* ui = BoxUIManager::Instance()) ui->UnregisterBox(this);
}

// A box can be switched off while the player stands in it, so it leaves the reach list here too
// instead of relying on an exit event. Unregistering a box that isn't listed does no harm.
void Box::OnDisable() {
    if (auto* ui = BoxUIManager::Instance()) ui->UnregisterBox(this);
}

// ---- BoxManager -----------------------------------------------------------------------------

void BoxManager::OnSingletonAwake() {
    // A parent assigned beforehand wins; the tag search just fills the gap.
    if (!boxParent) boxParent = GameObject::FindWithTag("BoxParent");
    EventHandler::AfterMapLoadSucEvent.Subscribe(this, &BoxManager::AfterMapLoadSuc);
}

void BoxManager::OnDestroy() {
    // A duplicate that isn't the registered instance leaves the subscription alone.
    if (!IsRegisteredInstance()) return;
    EventHandler::AfterMapLoadSucEvent.Unsubscribe(this, &BoxManager::AfterMapLoadSuc);
}

void BoxManager::AfterMapLoadSuc() { SpawnBoxesFromData(); }

// A record with an unreadable key or an unknown code is logged and skipped, and the others still
// spawn. Running this again doesn't double the boxes under boxParent, because CreateBoxFromSave
// returns the one already on the cell.
void BoxManager::SpawnBoxesFromData() {
    GameInfo* run = GameData::gameInfo();
    if (!run) return;
    for (const auto& [key, data] : run->boxKeyValuePairs) {
        CellPos pos;
        if (!Utility::TryParseGridPos(key, pos)) {
            engine::Log::Warning("[宝箱恢复] 无法解析 gridPos: " + key);
            continue;
        }
        const BoxDetails* kind = ConfigManager::Instance().BoxConfigs.GetBoxByCode(data.code);
        if (!kind) {
            engine::Log::ErrorF("[宝箱恢复] 找不到 code 为 {0} 的宝箱配置", data.code);
            continue;
        }
        CreateBoxFromSave({pos.x, pos.y}, key, data, *kind);
    }
    engine::Log::InfoF("[宝箱恢复] 成功恢复 {0} 个宝箱", run->boxKeyValuePairs.size());
}

// Scans the parent's children and passes over objects already being destroyed, so a box on its way
// out isn't taken for the cell's current one.
Box* BoxManager::BoxAt(const std::string& gridPos) const {
    GameObject* parent = boxParent.get();
    if (!parent) return nullptr;
    for (std::size_t i = 0; i < parent->childCount(); ++i) {
        Box* b = parent->GetChild(i)->GetComponent<Box>();
        if (b && b->GridPos == gridPos && !b->gameObject()->IsDestroying()) return b;
    }
    return nullptr;
}

// boxDetails has to be the kind that belongs to boxData's code; both callers look it up that way.
// The object is made first, then placed and given its trigger, and last come the Box data and the
// label.
Box* BoxManager::CreateBoxFromSave(Vector2Int cell, const std::string& gridPos, const BoxData& boxData,
                                   const BoxDetails& boxDetails) {
    // A cell holds one container: a drop on a cell that shows one already reuses it.
    if (Box* existing = BoxAt(gridPos)) return existing;
    GameObject* parent = boxParent.get();
    auto* tiles = TileMapManager::Instance();
    if (!parent) parent = gameObject();
    // Without a tile map the cell's coordinates serve directly as world units.
    const engine::Vec2 w = tiles ? tiles->CellToWorld2D(cell)
                                 : engine::Vec2{static_cast<float>(cell.x), static_cast<float>(cell.y)};
    GameObject* o = nullptr;
    if (auto prefab = engine::Resources::Load<engine::Prefab>(boxDetails.prefabPath);
        prefab && prefab->instantiate)
        o = prefab->instantiate(parent);
    // A missing prefab still yields a bare object. It gets the same trigger and Box as the others,
    // so the container can be searched even without a picture.
    if (!o) {
        engine::Log::Warning("[宝箱] 找不到宝箱预制体: " + boxDetails.prefabPath);
        o = GameObject::Create("Box", parent);
    }
    o->SetName(BoxObjectName(cell));
    // Half a unit to the right is the middle of the cell, while y stays at the cell's own height,
    // where the sprite's foot belongs. The sorting order below uses the same y: at y 3 it is -(3.6
    // * 100) = -360.
    o->SetPosition({w.x + 0.5f, w.y, 0});
    // Sorted as if it stood a little up its cell, so an explorer standing on it is drawn in front
    // (figures sort by -100 per unit of height).
    for (auto* view : o->GetComponentsInChildren<engine::SpriteRenderer>(true))
        view->sortingOrder = -static_cast<int>(std::lround((w.y + 0.6f) * 100));
    auto* trigger = o->AddComponent<engine::BoxCollider2D>();
    trigger->isTrigger = true;
    // With the offset, the trigger spans 0.85 to either side and from 0.35 below the object to
    // 1.35 above it, so a box comes into reach a little before the player stands on its cell.
    trigger->size = {1.7f, 1.7f};
    trigger->offset = {0, 0.5f};
    trigger->Sync();
    auto* box = o->AddComponent<Box>();
    box->boxDetails = boxDetails;
    box->cell = cell;
    box->GridPos = gridPos;
    // The label hangs 1.25 above the cell's position. Without a RuinsUI the box works without one.
    if (RuinsUI* labels = RuinsUI::Instance())
        labels->InitOneRuinsUI(gridPos, boxData, boxDetails, {w.x + 0.5f, w.y + 1.25f});
    return box;
}

Box* BoxManager::DropBox(Vector2Int cell, int code) {
    GameInfo* run = GameData::gameInfo();
    if (!run) return nullptr;
    const std::string key = CellKey(cell);
    run->CreateBox(key, code);
    // The record is read back and its code, not the argument, picks the kind, so the object
    // matches what the run holds. The result is null without a run or for an unknown code.
    const BoxData* data = run->boxKeyValuePairs.TryGet(key);
    const BoxDetails* kind = data ? ConfigManager::Instance().BoxConfigs.GetBoxByCode(data->code) : nullptr;
    if (!kind) {
        engine::Log::ErrorF("[宝箱] 找不到 code 为 {0} 的宝箱配置", data ? data->code : code);
        return nullptr;
    }
    if (TileMapManager* tiles = TileMapManager::Instance()) tiles->DrawBox(cell.x, cell.y);
    return CreateBoxFromSave(cell, key, *data, *kind);
}

// Null when there is no run or no record for the key. Open passes the record on to
// GetItemInventoryByGridPos, which marks it as opened.
BoxData* BoxManager::GetBoxDataByGridPos(const std::string& gridPos) {
    GameInfo* run = GameData::gameInfo();
    return run ? run->boxKeyValuePairs.TryGet(gridPos) : nullptr;
}

// The inventory is taken by value and moved on into box_rules. Without a run the result is null,
// which callers have to expect.
Inventory* BoxManager::CreateBoxItems(const std::string& gridPos, const BoxDetails& boxDetails,
                                      Inventory inventory, const std::vector<int>& forceItemCodes) {
    GameInfo* run = GameData::gameInfo();
    return run ? box_rules::CreateBoxItems(*run, gridPos, boxDetails, std::move(inventory), forceItemCodes)
               : nullptr;
}

Inventory* BoxManager::CreateBoxItemsFillAll(const std::string& gridPos, const BoxDetails& boxDetails,
                                             Inventory inventory) {
    GameInfo* run = GameData::gameInfo();
    return run ? box_rules::CreateBoxItemsFillAll(*run, gridPos, boxDetails, std::move(inventory)) : nullptr;
}

// Stored contents return early, so the first-search rules below are skipped for them. Otherwise
// the box is marked opened, filled, its label refreshed and the first search run, in that order.
BoxManager::Contents BoxManager::GetItemInventoryByGridPos(const std::string& gridPos, BoxData& boxData) {
    Contents out;
    GameInfo* run = GameData::gameInfo();
    if (!run) return out;
    if (Inventory* stored = run->itemInventoryKeyValuePairs.TryGet(gridPos)) {
        stored->InitSlots();
        out.inventory = stored;
        return out;
    }
    const BoxDetails* kind = ConfigManager::Instance().BoxConfigs.GetBoxByCode(boxData.code);
    if (!kind) {
        engine::Log::ErrorF("[宝箱] 找不到 code 为 {0} 的宝箱配置", boxData.code);
        return out;
    }
    // Set before the label update below, so the marker is chosen for an opened box.
    boxData.hasBeenOpened = true;
    Inventory fresh = box_rules::NewContents(*kind);
    // A test list beats the kind's own fill-all setting, which beats the ordinary fill. An empty
    // test list counts as none.
    if (isTestFill && !testFillArr.empty())
        out.inventory = CreateBoxItems(gridPos, *kind, std::move(fresh), testFillArr);
    else if (kind->isFillInItems)
        out.inventory = CreateBoxItemsFillAll(gridPos, *kind, std::move(fresh));
    else
        out.inventory = CreateBoxItems(gridPos, *kind, std::move(fresh), {});
    if (out.inventory) out.inventory->InitSlots();
    if (RuinsUI* labels = RuinsUI::Instance()) labels->UpdateOneRuinsUI(gridPos, boxData, *kind);
    GameManager* gm = GameManager::Instance();
    // Without a GameManager no first search takes place and sanity counts as not used up.
    out.isSanValueZero = gm ? gm->IsFirstOpenRuins(*kind) : false;
    return out;
}

// ---- GameManager: the first search ------------------------------------------------------------

bool GameManager::IsFirstOpenRuins(const BoxDetails& boxDetails) {
    // Carries out the first search on the player and the run, and returns true if it used up the
    // sanity. The hooks let box_rules use a prop, start the shrinking and save without knowing the
    // scene. A missing player or run gives false and changes nothing.
    PlayerInfo* player = GameData::player();
    GameInfo* run = GameData::gameInfo();
    if (!player || !run) return false;
    box_rules::FirstSearchHooks hooks;
    hooks.cancelGazeProp = [] { return ScenePropUseManager::TriggerPassiveProp(PropType::抵消注视); };
    // Reads the run afresh at each call instead of relying on the pointer fetched above.
    hooks.isShrinking = [] { return GameData::gameInfo() && GameData::gameInfo()->isShrinkCoil; };
    hooks.startShrink = [this] { StartShrinkCoil(); };
    hooks.save = [] {
        if (SaveStore* store = GameData::Store()) store->SaveCurrentGame();
    };
    return box_rules::FirstSearch(*player, *run, boxDetails, Settings::invincible, Settings::triggerGaze,
                                  hooks)
        .sanUsedUp;
}

// ---- BoxUIManager ---------------------------------------------------------------------------

void BoxUIManager::Start() {
    // Guards against adding the click listener twice, which would handle a single tap two times.
    if (wired_) return;
    wired_ = true;
    if (auto* b = searchBtn.get()) {
        // The target is picked at the moment of the click, so it is the box nearest to the player
        // then, not when the button appeared.
        b->onClick.AddListener([this] { OpenBox(Target()); });
        b->gameObject()->SetActive(!inReach.empty());
    }
}

void BoxUIManager::OnDisable() {
    // Cleared here so that a wait cut short by the disable can't leave later searches blocked.
    opening_ = false;
    if (auto* b = searchBtn.get()) b->gameObject()->SetActive(false);
}

void BoxUIManager::RegisterBox(Box* box) {
    if (!box) return;
    // A repeated enter event for the same box adds no second entry, so one unregister is enough to
    // remove it.
    for (const auto& r : inReach)
        if (r.get() == box) return;
    inReach.emplace_back(box);
    RefreshUI();
}

void BoxUIManager::UnregisterBox(Box* box) {
    // References to boxes that are gone are dropped in the same pass.
    std::erase_if(inReach, [box](const engine::Ref<Box>& r) { return !r || r.get() == box; });
    RefreshUI();
}

// The nearest box in the plane wins: of two at 0.4 and 1.1, the one at 0.4. On equal distances the
// one registered earlier stays, since the comparison is strict. Without a player the first living
// box is taken, and null means none is in reach.
Box* BoxUIManager::Target() const {
    Player* p = Player::Instance();
    Box* best = nullptr;
    float bestDist = std::numeric_limits<float>::max();
    for (const auto& r : inReach) {
        Box* b = r.get();
        if (!b) continue;
        if (!p) return b;
        const engine::Vector3 a = p->GetPosition(), c = b->gameObject()->position();
        const float d = std::hypot(a.x - c.x, a.y - c.y);
        if (d < bestDist) {
            bestDist = d;
            best = b;
        }
    }
    return best;
}

void BoxUIManager::RefreshUI() {
    // Dead references go first, or the empty test below would count boxes that no longer exist.
    std::erase_if(inReach, [](const engine::Ref<Box>& r) { return !r; });
    engine::Button* btn = searchBtn.get();
    if (!btn) return;
    // The enabled check matters because boxes can still unregister after this component was
    // disabled, and that must not bring the button back.
    const bool show = !inReach.empty() && isActiveAndEnabled();
    btn->gameObject()->SetActive(show);
    if (!show) return;
    Box* target = Target();
    const BoxData* data =
        target
            ? BoxManager::Instance() ? BoxManager::Instance()->GetBoxDataByGridPos(target->GridPos) : nullptr
            : nullptr;
    if (!data) return;
    const int level = PlayerLevel();
    if (auto* t = costText.get()) t->SetText(box_rules::CostText(*data, target->boxDetails, level));
    if (auto* img = searchBtnImage.get())
        img->sprite = btnSprites[box_rules::ShowsSafeSprite(*data, target->boxDetails, level) ? 1 : 0];
}

// The checks run from sanity to record to danger, so a player with no sanity left gets the hint
// before any question about the box. A dangerous box goes on only through the popup's confirm
// button.
void BoxUIManager::OpenBox(Box* box) {
    if (!box || opening_) return;
    PlayerInfo* player = GameData::player();
    GlobalHintManager* hints = GlobalHintManager::Instance();
    if (!player) return;
    if (player->sanValue <= 0) {
        if (hints) hints->ShowHint(kSanZeroHint, 2.0f);
        return;
    }
    BoxManager* boxes = BoxManager::Instance();
    const BoxData* data = boxes ? boxes->GetBoxDataByGridPos(box->GridPos) : nullptr;
    if (!data) {
        engine::Log::Warning("[宝箱] 格子 " + box->GridPos + " 没有宝箱记录，无法打开");
        return;
    }
    // The popup may be answered after the box is gone, so the callback holds a reference that
    // AfterConfirmed can test instead of a raw pointer.
    engine::Ref<Box> ref = box;
    if (box_rules::NeedsDangerConfirmation(*data, box->boxDetails, player->level)) {
        if (hints)
            hints->ShowBoxPopup(
                kDangerText, "提示", "取消", [] {}, "打开", [this, ref] { AfterConfirmed(ref); });
        return;
    }
    AfterConfirmed(ref);
}

// Looks everything up and checks it again, because a popup may have been open since OpenBox and
// the box, the record or the player may have changed meanwhile.
void BoxUIManager::AfterConfirmed(engine::Ref<Box> ref) {
    Box* box = ref.get();
    if (!box || opening_ || GameState::IsInAd) return;
    BoxManager* boxes = BoxManager::Instance();
    const BoxData* data = boxes ? boxes->GetBoxDataByGridPos(box->GridPos) : nullptr;
    PlayerInfo* player = GameData::player();
    if (!data || !player) return;
    if (!box_rules::NeedsAdvert(*data, box->boxDetails)) {
        Open(ref);
        return;
    }
    // Asked only once an advert is known to be needed, because a pass may be paid with boss
    // progress and would otherwise be spent on a box that opens freely.
    const box_rules::AdvertPass pass = box_rules::TakeAdvertPass(PrivilegeManager::Instance().IsNoAds(),
                                                                 *player, GameData::IsAdFreeExperience());
    if (pass == box_rules::AdvertPass::BossProgress) {
        // The HUD's strip shows the progress that was used up.
        if (auto* ui = GameUIManager::Instance())
            if (TaskProgress* strip = ui->AdFreeTaskProgress())
                strip->UpdateProgress(player->Ad_freeTaskProgress());
    }
    // Any pass opens the box right away; None leads on to the advert offer.
    if (pass != box_rules::AdvertPass::None) {
        Open(ref);
        return;
    }
    GlobalHintManager* hints = GlobalHintManager::Instance();
    if (!hints) return;
    hints->ShowBoxPopup(
        kPurifyText, "提示", "取消", [] {}, "确定",
        [this, ref] {
            AdManager* ads = AdManager::Instance();
            if (!ads || GameState::IsInAd) return;
            ads->ShowRewardAd(AdRequest::Gate([this, ref] {
                // Set before the one-frame wait, so a tap during that frame is refused by OpenBox
                // and AfterConfirmed.
                opening_ = true;
                StartRoutine(OpenAtEndOfFrame(ref));
            }));
        });
}

engine::Routine BoxUIManager::OpenAtEndOfFrame(engine::Ref<Box> ref) {
    co_await engine::NextFrame{};
    // Has to be cleared before the call, since Open returns at once while the flag is set.
    opening_ = false;
    Open(ref);
}

// The last step of every route. It looks the record up once more, because the box may have gone
// during a popup, an advert or the frame's wait.
void BoxUIManager::Open(engine::Ref<Box> ref) {
    Box* box = ref.get();
    BoxManager* boxes = BoxManager::Instance();
    BoxData* data = box && boxes ? boxes->GetBoxDataByGridPos(box->GridPos) : nullptr;
    if (!data || opening_) return;
    // Held while the contents are made, so anything that leads back here meanwhile is turned away.
    opening_ = true;
    if (Player* p = Player::Instance()) p->PlayerInputIsDisabled = true;
    const BoxManager::Contents contents = boxes->GetItemInventoryByGridPos(box->GridPos, *data);
    opening_ = false;
    // The button's cost and face depend on the record, which the search may have just marked as
    // opened.
    RefreshUI();
    // When the first search used up the sanity, the inventory window isn't opened.
    if (contents.isSanValueZero || !contents.inventory) return;
    if (auto* ui = GameUIManager::Instance()) ui->OpenInventoryWithRuins(*contents.inventory);
}

// ---- labels ---------------------------------------------------------------------------------

void RuinsUIItem::InitUIStatus(const BoxData& boxData, const BoxDetails& boxDetails) {
    // The marker's enum value doubles as an index into the three status objects. A value outside 0
    // to 2 matches none of them and hides all three.
    const int shown = static_cast<int>(box_rules::MarkerFor(boxData, boxDetails, PlayerLevel()));
    for (int i = 0; i < 3; ++i)
        if (GameObject* m = topRuinsSearchStatus[i].get()) m->SetActive(i == shown);
}

// Returns the index of the first active marker, or -1 if none is active.
int RuinsUIItem::ShownMarker() const {
    for (int i = 0; i < 3; ++i)
        if (topRuinsSearchStatus[i] && topRuinsSearchStatus[i]->activeSelf()) return i;
    return -1;
}

namespace {
engine::Ref<RuinsUI> ruinsUIInstance;
}  // namespace

RuinsUI* RuinsUI::Instance() { return ruinsUIInstance.get(); }

void RuinsUI::Awake() {
    // The first instance to awake keeps the place, and OnDestroy clears it only for that one, so a
    // second instance going away doesn't unset it.
    if (!ruinsUIInstance) ruinsUIInstance = this;
}

void RuinsUI::OnDestroy() {
    if (ruinsUIInstance.get() == this) ruinsUIInstance = nullptr;
}

// Null covers two cases: no entry for the key, and an entry whose label no longer exists.
// InitOneRuinsUI then builds a new label and overwrites the entry.
RuinsUIItem* RuinsUI::LabelOf(const std::string& gridPos) const {
    auto it = labels.find(gridPos);
    return it == labels.end() ? nullptr : it->second.get();
}

// Reuses the cell's label if there is one and sets its position, name and marker again. The result
// is null if no builder is set or if what it builds carries no RuinsUIItem.
RuinsUIItem* RuinsUI::InitOneRuinsUI(const std::string& gridPos, const BoxData& boxData,
                                     const BoxDetails& boxDetails, engine::Vec2 worldPoint) {
    RuinsUIItem* item = LabelOf(gridPos);
    if (!item) {
        GameObject* parent = labelParent ? labelParent.get() : gameObject();
        GameObject* o = labelBuilder ? labelBuilder(parent, "Box_" + gridPos) : nullptr;
        item = o ? o->GetComponent<RuinsUIItem>() : nullptr;
        if (!item) return nullptr;
        labels[gridPos] = item;
    }
    if (auto* anchor = item->GetComponent<engine::WorldAnchor>()) anchor->SetWorldPoint(worldPoint);
    if (auto* t = item->nameText.get()) t->SetText(boxDetails.boxName);
    item->InitUIStatus(boxData, boxDetails);
    return item;
}

void RuinsUI::UpdateOneRuinsUI(const std::string& gridPos, const BoxData& boxData,
                               const BoxDetails& boxDetails) {
    if (RuinsUIItem* item = LabelOf(gridPos)) item->InitUIStatus(boxData, boxDetails);
}

// ---- searching text -------------------------------------------------------------------------

std::string SearchingTextAnim::TextAt(int steps) {
    // The dots cycle through 1, 2, 3 and none: step 3 shows the bare text and step 4 starts again
    // with one dot. steps must not be negative, because the remainder would then index before the
    // table.
    static constexpr int kDots[] = {1, 2, 3, 0};
    return std::string(kBaseText) + std::string(static_cast<std::size_t>(kDots[steps % 4]), '.');
}

void SearchingTextAnim::OnEnable() {
    // Each showing starts over with one dot, whatever an earlier one left behind.
    timer_ = 0;
    steps_ = 0;
    if (auto* t = text.get()) t->SetText(TextAt(0));
}

void SearchingTextAnim::OnDisable() {
    if (auto* t = text.get()) t->SetText("");
}

void SearchingTextAnim::Update() {
    timer_ += engine::Time::deltaTime();
    // A loop rather than a single test, so a long frame catches up. After two and a half steps'
    // worth of time it advances twice and keeps the remaining half for the next frame.
    while (timer_ >= kStepSeconds) {
        timer_ -= kStepSeconds;
        ++steps_;
        if (auto* t = text.get()) t->SetText(TextAt(steps_));
    }
}
