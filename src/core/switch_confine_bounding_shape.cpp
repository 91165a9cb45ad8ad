/*
 * While enabled, answers each map-loaded event by rebuilding the tagged object's polygon and
 * passing it to the camera confiner. A missing tagged object, size or confiner ends the update
 * early.
 */
#include "core/switch_confine_bounding_shape.hpp"

#include "core/model/event_handler.hpp"
#include "engine/base/log.hpp"
#include "engine/render/world.hpp"

void SwitchConfineBoundingShape::OnEnable() {
    EventHandler::AfterMapLoadSucEvent.Subscribe(this, &SwitchConfineBoundingShape::SwitchBoundingShape);
}

void SwitchConfineBoundingShape::OnDisable() {
    EventHandler::AfterMapLoadSucEvent.Unsubscribe(this, &SwitchConfineBoundingShape::SwitchBoundingShape);
}

void SwitchConfineBoundingShape::SwitchBoundingShape() {
    engine::GameObject* bounds = engine::GameObject::FindWithTag("BoundsConfiner");
    if (!bounds) return;
    auto* shape = bounds->GetComponent<BoundingShape2D>();
    // The shape is added on first need and reused by later loads.
    if (!shape) shape = bounds->AddComponent<BoundingShape2D>();
    std::optional<std::pair<int, int>> size = mapSizeProvider ? mapSizeProvider() : std::nullopt;
    if (!size) {
        engine::Log::Warning("[相机] 地图尺寸未知，相机边界保持不变");
        return;
    }
    auto w = static_cast<float>(size->first), h = static_cast<float>(size->second);
    // A 10 by 8 map gives corners from (-1, -1) to (11, 9).
    shape->SetPath({{-1, -1}, {-1, h + 1}, {w + 1, h + 1}, {w + 1, -1}});
    auto* confiner = GetComponent<engine::CameraConfiner2D>();
    // The search includes inactive children.
    if (!confiner) confiner = gameObject()->GetComponentInChildren<engine::CameraConfiner2D>(true);
    if (!confiner) return;
    confiner->SetPolygon(shape->points);
    // Makes the confiner drop what it derived from the previous polygon.
    confiner->InvalidateCache();
}
