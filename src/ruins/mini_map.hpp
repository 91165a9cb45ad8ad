#pragma once
// The HUD's small map centred on the explorer, the full-screen map with the explorer's dot,
// and the safe circle drawn over either.
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "ruins/model/ruins_rules.hpp"

class PoisonCircle;

// Shade outside the safe circle, with a red rim; drawn over the map image.
class MiniMapPoisonCircle : public engine::Graphic {
  public:
    engine::Ref<PoisonCircle> poisonCircle;
    engine::Vec2 basePosition;      // circle centre relative to the map image's centre
    float startSizeDeltaValue = 0;  // diameter at full radius, map units
    float holeSize = 0;             // diameter now
    engine::Vec2 maskPosition;      // centre now, relative to this graphic's centre
    bool isSyncPos = true;
    engine::Vec2 mapImageSize;
    engine::Vec2 mapOffset;

    bool InitPoisonCircle(engine::Vec2 imageSize, int gridW, int gridH);
    void Sync();
    void Draw(engine::UIDrawContext& ctx) override;
    bool HitTest(engine::Vec2) const override { return false; }

  private:
    int gridW_ = 0, gridH_ = 0;
};

class MiniMap : public engine::Component {
  public:
    engine::Ref<engine::Image> mapImage;
    engine::Ref<engine::GameObject> playerDot;
    engine::Ref<MiniMapPoisonCircle> circle;
    engine::Ref<engine::Text> mapName;
    bool useFixedSize = true;
    RuinsVec2 CurrentMapOffset;

    virtual void InitMiniMap();
    engine::Vec2 ImageSize() const;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void ShowCircle();
    void OnTexChanged();
    int gridW_ = 0, gridH_ = 0;
    bool ready_ = false;
};

class FullScreenMiniMap : public MiniMap {
  public:
    engine::Ref<engine::Button> closeBtn;
    engine::Vec2 dotBaseSize{36, 36};
    // The view's own zoom over the map's fixed size, so it fills a phone's width.
    float displayScale = 2.4f;

    void Show();
    void Hide();
    void InitMiniMap() override;

  protected:
    void Awake() override;
    void Update() override;
};
