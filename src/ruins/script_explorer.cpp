/*
 * Lets automation scripts move the explorer through the engine's movement driver. A script's input
 * is stored in the one static driver, and Player reads it through scriptedInput. The other methods
 * use the Player and TileMapManager instances unchecked, so Available must be true first.
 */
#include "ruins/script_explorer.hpp"

#include "engine/runtime/script_hooks.hpp"
#include "ruins/player.hpp"
#include "ruins/tile_map_manager.hpp"

namespace {

class ExplorerDriver : public engine::IMovementDriver {
  public:
    bool Available() const override {
        Player* p = Player::Instance();
        TileMapManager* t = TileMapManager::Instance();
        return p && !p->playerIsDie && t && t->dungeonGenerator;
    }
    // Measured from the corner of cell (0, 0): with that corner at (-10, -5), a player at (-7.5,
    // -2.5) gives (2.5, 2.5).
    engine::Vec2 WorldPosition() const override {
        const engine::Vector3 p = Player::Instance()->GetPosition();
        return engine::Vec2{p.x, p.y} - TileMapManager::Instance()->CellToWorld2D({0, 0});
    }
    bool IsWalkable(int x, int y) const override {
        const RuinsGrid& grid = TileMapManager::Instance()->dungeonGenerator->GetMap();
        // The bounds test comes first, so a cell outside the grid is not read.
        return grid.InBounds(x, y) && RuinsCell::IsWalkable(grid(x, y));
    }
    void SetMoveInput(engine::Vec2 input) override { input_ = input; }
    void Teleport(int x, int y) override {
        Player* p = Player::Instance();
        // Half a cell more lands on the cell's centre.
        const engine::Vec2 at = TileMapManager::Instance()->CellToWorld2D({x, y}) + engine::Vec2{0.5f, 0.5f};
        p->gameObject()->SetPosition({at.x, at.y, 0});
        // The body is moved along with the object, so that the two agree.
        if (auto* b = p->body.get()) b->MovePosition(at);
    }
    // Steering while a script moves the explorer; none leaves the joystick and keys in charge.
    std::optional<RuinsVec2> Steering() const {
        if (input_.x == 0 && input_.y == 0) return std::nullopt;
        return RuinsVec2{input_.x, input_.y};
    }

  private:
    engine::Vec2 input_;
};

ExplorerDriver driver;

}  // namespace

void ScriptExplorer::Register() {
    engine::ScriptHooks::SetMovementDriver(&driver);
    Player::scriptedInput = [] { return driver.Steering(); };
}
