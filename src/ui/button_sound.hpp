#pragma once
// Adds the click sound to the button on the same object.
#include "engine/runtime/object.hpp"

class ButtonSound : public engine::Component {
  protected:
    void Awake() override;

  private:
    int listener_ = 0;
};
