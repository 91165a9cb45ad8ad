#pragma once
// The museum scene's two views and the camera over them: the hall, which the player drags and
// zooms (wheel and pinch, smoothed by a critically damped spring), and the world map, which
// fits the screen and does not zoom. The camera follows the follow point ("GameCentre"), kept
// inside the current view's bounds shrunk by 2 units on every side.
#include <functional>
#include <vector>

#include "core/singleton_component.hpp"
#include "engine/base/types.hpp"
#include "engine/runtime/routine.hpp"

namespace engine {
class Camera2D;
}

enum class MuseumView : int { 博物馆 = 0, 世界地图 = 1 };

// An axis-aligned box of the bounds polygon.
struct ViewBox {
    engine::Vec2 min, max;
};
// The bounding box of a polygon (an empty polygon gives a box at the origin).
ViewBox BoundingBox(const std::vector<engine::Vec2>& polygon);
// p kept inside the box shrunk by `inset` on every side; on an axis where the shrunk box would
// be empty (the box is under 2 × inset wide), the box's centre on that axis.
engine::Vec2 ClampInside(engine::Vec2 p, const ViewBox& box, float inset = 2);

class MuseumViewControl : public SingletonComponent<MuseumViewControl> {
  public:
    static constexpr float DRAG_THRESHOLD = 10;  // pixels before a press becomes a drag
    static constexpr float kBoundsInset = 2;
    static constexpr float kFocusMaxOrthoSize = 6;
    static constexpr float kFocusRaise = 2;
    // One wheel notch is this much of the wheel axis, as a desktop mouse reports it.
    static constexpr float kWheelAxisPerStep = 0.1f;
    static constexpr float kMapAspectWidth = 5.4f;
    static inline const engine::Vec2 kMapCentre{-3, -11};

    engine::Ref<engine::GameObject> GameCentre;
    engine::Vector3 gameCentreOriginalPos;
    engine::Ref<engine::GameObject> Museum, Map;
    engine::Ref<engine::Camera2D> camera;
    std::vector<engine::Vec2> museumBounds, mapBounds;

    bool IsDisabled = false;
    bool pinchDisabled = false;
    float minOrthoSize = 5;
    float maxOrthoSize = 10.5f;
    float worildOrthoSize = 9.6f;
    float zoomSpeedWheel = 4;
    float zoomSpeedPinch = 0.015f;
    float zoomSmoothTime = 0.08f;
    float currentZoom = 10.5f, targetZoom = 10.5f, zoomVelocity = 0;
    bool isDraggEvent = false;

    MuseumView View() const { return museumView_; }
    bool IsMapView() const { return museumView_ == MuseumView::世界地图; }

    void FocusOnTarget(engine::GameObject* target, bool isMoment);
    void FocusOnWorldPosition(engine::Vector3 worldPos);
    void FocusOnWorldPositionMoment(engine::Vector3 worldPos);
    void GoMapView();
    void GoMuseumView();
    void ResetGameCentre();
    // The follow point's clamp in the current view.
    engine::Vec2 Clamp(engine::Vec2 p) const;
    const std::vector<engine::Vec2>& CurrentBounds() const;

    // Arrival dialogues (first visit, after a death, first pollution, first return from the ruins);
    // set by the dialogue system, tried once when the scene starts.
    static inline std::function<void()> tryArrivalDialogues;
    // The store-platform login check, run when the museum scene is created, once per application
    // run (GameData::hasCheckLogin); set by the platform entry.
    static inline std::function<void()> checkLogin;

  protected:
    void OnSingletonAwake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

  private:
    void HandleDrag();
    void HandleZoom();
    void ApplyZoom();
    void SetFollow(engine::Vec2 p, bool moment);

    MuseumView museumView_ = MuseumView::博物馆;
    bool dragging_ = false;
    std::int64_t dragPointer_ = 0;
    engine::Vec2 pressPos_, lastPos_;
    bool glide_ = false;
};
