#pragma once
// A figure in the world that plays named clips: the scene-side stand-in for a skeletal
// animation. Draws with the world's sorting layers and orders at its object's position.
#include <string_view>

#include "engine/anim/figure.hpp"
#include "engine/render/world.hpp"

namespace engine {

class FigureAnimation : public WorldDrawable {
  public:
    FigureAnimator animator;
    // Tint of the whole figure; its alpha fades the figure (what a material colour would do).
    Color color = Color::White();
    // World units per figure unit.
    float scale = 1;
    // Ignores the game's time scale (figures in menus).
    bool unscaledTime = false;

    void SetFigure(FigureRecipePtr figure) { animator.figure = std::move(figure); }
    TrackEntry* SetAnimation(int track, std::string_view name, bool loop) {
        return animator.SetAnimation(track, name, loop);
    }
    float AnimationDuration(std::string_view name) const { return animator.AnimationDuration(name); }
    bool flipX() const { return animator.flipX; }
    void SetFlipX(bool flip) { animator.flipX = flip; }
    float timeScale() const { return animator.timeScale; }
    void SetTimeScale(float s) { animator.timeScale = s; }

    void DrawWorld(WorldDrawContext& ctx) override;

  protected:
    void Update() override;
};

}  // namespace engine
