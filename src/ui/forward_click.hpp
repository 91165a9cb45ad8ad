#pragma once
// Passes a click on this object on to the first widget below it that handles clicks.
#include "engine/ui/event_system.hpp"

class ForwardClick : public engine::Component, public engine::IPointerClickHandler {
  public:
    void OnPointerClick(engine::PointerEventData& e) override;
};
