#pragma once
// Takes the drags that start on its object and does nothing with them, so that they do not
// reach a scroll view or drag handler behind.
#include "engine/ui/event_system.hpp"

class ScrollEventPassThrough : public engine::Component,
                               public engine::IBeginDragHandler,
                               public engine::IDragHandler,
                               public engine::IEndDragHandler {
  public:
    void OnBeginDrag(engine::PointerEventData&) override {}
    void OnDrag(engine::PointerEventData&) override {}
    void OnEndDrag(engine::PointerEventData&) override {}
};
