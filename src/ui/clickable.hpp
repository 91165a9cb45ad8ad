#pragma once
// World objects that react to a tap in the museum scene (map areas, display cases, locked areas).
class IClickable {
  public:
    virtual ~IClickable() = default;
    virtual void OnClick() = 0;
};
