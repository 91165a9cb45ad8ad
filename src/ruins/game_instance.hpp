#pragma once
// Objects placed on ruins cells, and the exits that tell the HUD the explorer can leave.
#include <string>

#include "core/singleton_component.hpp"
#include "engine/physics/colliders.hpp"

class GameInstance : public engine::Component {
  public:
    std::string GridPos;  // cell key "x_y"
};

// Raises NearMapExitEvent when the explorer steps into its area and FarFromMapExitEvent on leaving.
class ExitInstance : public GameInstance, public engine::ITriggerHandler2D {
  public:
    void OnTriggerEnter2D(engine::ColliderComponent2D& other) override;
    void OnTriggerExit2D(engine::ColliderComponent2D& other) override;
};

class EntranceInstance : public ExitInstance {};

class GameInstanceManager : public SingletonComponent<GameInstanceManager> {
  public:
    int ExitCount() const;

  protected:
    void OnSingletonAwake() override;
    void OnDestroy() override;

  private:
    void OnMapLoaded();
};
