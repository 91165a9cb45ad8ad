/*
 * Shows the ruins map twice, as a small map whose picture slides with the player and a full-screen
 * one whose picture stays put while a dot moves, and draws the poison circle over either.
 * InitMiniMap takes the texture and grid size and sets ready_; until then Update does nothing.
 * From then on each Update converts the player's position and, if the circle is visible, passes it
 * the picture's offset and calls Sync, which prepares the size and position that Draw uses.
 */
#include "ruins/mini_map.hpp"

#include <algorithm>

#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/settings.hpp"
#include "core/save/game_data.hpp"
#include "engine/render/renderer2d.hpp"
#include "ruins/game_manager.hpp"
#include "ruins/model/game_info.hpp"
#include "ruins/player.hpp"
#include "ruins/tile_map_manager.hpp"

using engine::Vec2;

// ---- MiniMapPoisonCircle --------------------------------------------------------------------

bool MiniMapPoisonCircle::InitPoisonCircle(Vec2 imageSize, int gridW, int gridH) {
    // Looked up once and kept. If the manager is not there yet, the next call tries again.
    if (!poisonCircle)
        if (auto* gm = GameManager::Instance()) poisonCircle = gm->poisonCircle;
    PoisonCircle* pc = poisonCircle.get();
    // Refuses before any field is changed, which also keeps the divisions below away from a zero
    // grid.
    if (!pc || gridW <= 0 || gridH <= 0) return false;
    gridW_ = gridW;
    gridH_ = gridH;
    mapImageSize = imageSize;
    const RuinsVec2 c = pc->model.center;
    // The circle's diameter on the map at full radius: units per cell, times radius, times two. An
    // image 400 wide over 100 cells with a radius of 30 gives 4 * 30 * 2 = 240.
    startSizeDeltaValue = imageSize.x / static_cast<float>(gridW) * pc->maxRadius() * 2;
    // Turns a grid position counted from the corner into an offset from the image's middle. Cell
    // 75 of 100 on a 400 wide image lies (0.75 - 0.5) * 400 = 100 to the right.
    basePosition = {(c.x / static_cast<float>(gridW) - 0.5f) * imageSize.x,
                    (c.y / static_cast<float>(gridH) - 0.5f) * imageSize.y};
    maskPosition = basePosition;
    holeSize = startSizeDeltaValue;
    return true;
}

void MiniMapPoisonCircle::Sync() {
    PoisonCircle* pc = poisonCircle.get();
    // If the circle's reference has gone, it is looked up again with the stored size and grid.
    // When that fails, the last hole size and position stay.
    if (!pc || gridW_ <= 0) {
        if (!InitPoisonCircle(mapImageSize, gridW_, gridH_)) return;
        pc = poisonCircle.get();
    }
    // Scales the full diameter by the share of radius left: 15 of 30 turns 240 into 120. A maximum
    // of zero gives 0, and Draw then skips the circle.
    holeSize = pc->maxRadius() > 0 ? pc->currentRadius() / pc->maxRadius() * startSizeDeltaValue : 0;
    // When the picture slides, the circle has to slide by the same offset or it would drift off
    // its place on the map.
    maskPosition = isSyncPos ? basePosition + mapOffset : basePosition;
}

void MiniMapPoisonCircle::Draw(engine::UIDrawContext& ctx) {
    auto* rt = rectTransform();
    if (!rt || holeSize <= 0) return;
    const engine::RectF r = ctx.ToScreen(rt->rect());
    // Map offsets grow upwards and screen coordinates downwards, so y is subtracted where x is
    // added.
    const Vec2 centre{r.x + r.w * 0.5f + maskPosition.x * ctx.scale,
                      r.y + r.h * 0.5f - maskPosition.y * ctx.scale};
    const float radius = holeSize * 0.5f * ctx.scale;
    // The fog covers what lies outside the circle, so the clip keeps it within this map's
    // rectangle. The matching PopClip must follow, or later drawing would be cut too.
    ctx.r.PushClip(r);
    ctx.r.FillOutsideCircle(centre, radius, engine::Color{90, 10, 20, 120}.MulAlpha(color.a / 255.0f));
    // The ring lies inside the edge of the hole. The inner radius stops at zero, so a very small
    // circle becomes a filled disc.
    ctx.r.Ring(centre, std::max(0.0f, radius - 2.5f * ctx.scale), radius, engine::Color{220, 60, 70, 230});
    ctx.r.PopClip();
}

// ---- MiniMap --------------------------------------------------------------------------------

void MiniMap::Awake() {
    if (GameInfo* run = GameData::gameInfo())
        if (const MapDetails* map = ConfigManager::Instance().MapConfigs.GetMapDetailsByCode(run->mapId))
            if (auto* t = mapName.get()) t->SetText(map->mapName);
    // Hidden until ShowCircle, so no circle appears on the map before the shrinking begins.
    if (auto* c = circle.get()) c->gameObject()->SetActive(false);
}

void MiniMap::OnEnable() {
    EventHandler::AfterMapLoadSucEvent.Subscribe(this, &MiniMap::InitMiniMap);
    EventHandler::StartShrinkTheCircleEvent.Subscribe(this, &MiniMap::ShowCircle);
    EventHandler::MiniMapTexChange.Subscribe(this, &MiniMap::OnTexChanged);
}

void MiniMap::OnDisable() {
    EventHandler::AfterMapLoadSucEvent.Unsubscribe(this, &MiniMap::InitMiniMap);
    EventHandler::StartShrinkTheCircleEvent.Unsubscribe(this, &MiniMap::ShowCircle);
    EventHandler::MiniMapTexChange.Unsubscribe(this, &MiniMap::OnTexChanged);
}

Vec2 MiniMap::ImageSize() const {
    auto* img = mapImage.get();
    return img ? engine::RectOf(img->gameObject())->sizeDelta : Vec2{0, 0};
}

void MiniMap::InitMiniMap() {
    auto* tiles = TileMapManager::Instance();
    auto* img = mapImage.get();
    if (!tiles || !img) return;
    engine::TexturePtr tex = tiles->GenerateMiniMapTexture();
    if (!tex) return;
    gridW_ = tiles->w;
    gridH_ = tiles->h;
    img->sprite = engine::Sprite::Whole(tex);
    // The fixed size stretches the picture to a square whatever the map's shape; otherwise one
    // unit stands for one texture pixel.
    const Vec2 size =
        useFixedSize
            ? Vec2{static_cast<float>(Settings::miniMapTexSize), static_cast<float>(Settings::miniMapTexSize)}
            : Vec2{static_cast<float>(tex->Width()), static_cast<float>(tex->Height())};
    engine::RectOf(img->gameObject())->sizeDelta = size;
    // Set only after the grid and image sizes are known, since Update and ShowCircle compute with
    // both.
    ready_ = true;
    // The shrink event may have come before the map was ready, and ShowCircle ignores it then.
    // This check catches up.
    if (GameData::IsShrinkCoil()) ShowCircle();
}

void MiniMap::OnTexChanged() {
    auto* tiles = TileMapManager::Instance();
    // A new sprite is made only when the texture object itself differs; one repainted in place
    // keeps its sprite.
    if (auto* img = mapImage.get();
        img && tiles && tiles->tex && (!img->sprite || img->sprite->texture != tiles->tex))
        img->sprite = engine::Sprite::Whole(tiles->tex);
}

void MiniMap::ShowCircle() {
    auto* c = circle.get();
    if (!c || !ready_) return;
    c->gameObject()->SetActive(true);
    c->InitPoisonCircle(ImageSize(), gridW_, gridH_);
}

void MiniMap::Update() {
    Player* p = Player::Instance();
    auto* img = mapImage.get();
    if (!p || !img || !ready_) return;
    const engine::Vector3 pos = p->GetPosition();
    const Vec2 s = ImageSize();
    CurrentMapOffset = MiniMapOffset({pos.x, pos.y}, gridW_, gridH_, {s.x, s.y});
    engine::RectOf(img->gameObject())->anchoredPosition = {CurrentMapOffset.x, CurrentMapOffset.y};
    if (auto* c = circle.get(); c && c->gameObject()->activeSelf()) {
        c->mapOffset = {CurrentMapOffset.x, CurrentMapOffset.y};
        c->Sync();
    }
}

// ---- FullScreenMiniMap ----------------------------------------------------------------------

void FullScreenMiniMap::Awake() {
    if (auto* d = playerDot.get()) dotBaseSize = engine::RectOf(d)->sizeDelta;
    if (auto* b = closeBtn.get()) b->onClick.AddListener([this] { Hide(); });
    if (auto* c = circle.get()) c->gameObject()->SetActive(false);
}

void FullScreenMiniMap::Show() {
    // Activation comes first: if Awake runs only now, it hides the circle, and InitMiniMap must be
    // able to show it again afterwards.
    gameObject()->SetActive(true);
    InitMiniMap();
}

void FullScreenMiniMap::Hide() {
    gameObject()->SetActive(false);
    // Returns the input that the map button took, but not to a dying explorer or after the run's
    // data is gone.
    if (Player* p = Player::Instance(); p && !p->playerIsDie && GameData::gameInfo())
        p->PlayerInputIsDisabled = false;
}

void FullScreenMiniMap::InitMiniMap() {
    auto* tiles = TileMapManager::Instance();
    auto* img = mapImage.get();
    if (!tiles || !img) return;
    // The current picture: the small map painted it already.
    engine::TexturePtr tex = tiles->tex ? tiles->tex : tiles->GenerateMiniMapTexture();
    if (!tex) return;
    gridW_ = tiles->w;
    gridH_ = tiles->h;
    img->sprite = engine::Sprite::Whole(tex);
    const float w = static_cast<float>(tex->Width()), h = static_cast<float>(tex->Height());
    // One factor serves both sides, so the picture keeps its proportions.
    const float k = FullMapScale(w, h, useFixedSize) * displayScale;
    engine::RectOf(img->gameObject())->sizeDelta = {w * k, h * k};
    // The circle draws from the middle of its own rectangle and clips to it, so that rectangle
    // must match the picture's size.
    if (auto* c = circle.get()) engine::RectOf(c->gameObject())->sizeDelta = {w * k, h * k};
    ready_ = true;
    if (GameData::IsShrinkCoil()) ShowCircle();
}

void FullScreenMiniMap::Update() {
    Player* p = Player::Instance();
    if (!p || !ready_) return;
    const engine::Vector3 pos = p->GetPosition();
    const Vec2 s = ImageSize();
    const RuinsVec2 dot = FullMapDot({pos.x, pos.y}, gridW_, gridH_, {s.x, s.y});
    if (auto* d = playerDot.get()) engine::RectOf(d)->anchoredPosition = {dot.x, dot.y};
    if (auto* c = circle.get(); c && c->gameObject()->activeSelf()) {
        // The picture does not move here, so the circle stays at its base position.
        c->mapOffset = {0, 0};
        c->Sync();
    }
}
