#pragma once
// Layout components: groups that place their children, per-child overrides and size fitting.
#include "engine/ui/layout_math.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

// Per-child sizes for layout groups; negative values mean "not set".
class LayoutElement : public Component {
  public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

class LayoutGroup : public Component {
  public:
    Padding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    // Places the children inside the group's current rectangle.
    virtual void Arrange(GameObject* self, float scale) = 0;
    virtual LayoutSizes OwnSizes(GameObject* self, float availableWidth, float scale) = 0;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0;
    bool childControlWidth = true, childControlHeight = true;
    bool childForceExpandWidth = true, childForceExpandHeight = true;
    bool reverseArrangement = false;

    void Arrange(GameObject* self, float scale) override;
    LayoutSizes OwnSizes(GameObject* self, float availableWidth, float scale) override;

  protected:
    virtual bool Vertical() const = 0;
    LinearLayoutSettings Settings() const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  protected:
    bool Vertical() const override { return false; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  protected:
    bool Vertical() const override { return true; }
};

class GridLayoutGroup : public LayoutGroup {
  public:
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    GridLayoutSettings::Constraint constraint = GridLayoutSettings::Constraint::Flexible;
    int constraintCount = 2;
    bool verticalFirst = false;

    void Arrange(GameObject* self, float scale) override;
    LayoutSizes OwnSizes(GameObject* self, float availableWidth, float scale) override;

  private:
    GridLayoutSettings Settings() const;
};

class ContentSizeFitter : public Component {
  public:
    enum class Fit { Unconstrained, MinSize, PreferredSize };
    Fit horizontalFit = Fit::Unconstrained;
    Fit verticalFit = Fit::Unconstrained;
};

// Min, preferred and flexible sizes of one object for a group (canvas units).
LayoutSizes LayoutSizesOf(GameObject* o, float availableWidth, float scale);
// Children that take part in the parent's layout (active, a rectangle, not ignoring layout).
std::vector<GameObject*> LayoutChildren(GameObject* o);
// Computes the rectangle of o and everything below it inside parentRect.
void LayoutSubtree(GameObject* o, const RectF& parentRect, float scale);

}  // namespace engine
