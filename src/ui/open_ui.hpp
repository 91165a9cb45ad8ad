#pragma once
// Screens opened on demand by resource path, cached until the next scene load, and the
// interfaces through which the hint manager fills the screens it opens. A screen's component
// implements the interface; the manager finds it on the screen or below it.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/player/player_info.hpp"  // SettleType
#include "engine/runtime/object.hpp"

class IPlayerDeathScreen {
  public:
    virtual ~IPlayerDeathScreen() = default;
    virtual void Init(int survivalDays, int officeIndex, bool isResurrection) = 0;
};

class IGameOverScreen {
  public:
    virtual ~IGameOverScreen() = default;
    virtual void Init(int totalSurvivalDays, int officeIndex) = 0;
};

class IDailySettlementScreen {
  public:
    virtual ~IDailySettlementScreen() = default;
    virtual void Init(SettleType settleType, int survivalDays, int sanValue, int sanAdd, float sealValue,
                      float sealAdd, float coinValue, float coinAdd) = 0;
};

// The item list popup of selling and filling up: item code -> count.
class IItemPopup {
  public:
    virtual ~IItemPopup() = default;
    virtual void Show(const std::map<int, int>& itemDic, const std::string& leftText,
                      std::function<void()> onLeft, const std::string& rightText,
                      std::function<void(float)> onRight, float coin) = 0;
    virtual void SellInit() = 0;
    virtual void FillInit() = 0;
    virtual void Close() = 0;
};

// The opener: "Prefabs/…" resource path -> created screen, reused while it lives.
class ScreenCache {
  public:
    // The live cached screen (activated), else a new one made under parent from the resource;
    // a missing resource logs "未找到UI预制体: " + path and gives null.
    engine::GameObject* Open(std::string_view path, engine::GameObject* parent);
    // Destroys every cached screen.
    void Clear();
    engine::GameObject* Cached(std::string_view path) const;
    std::size_t size() const { return cache_.size(); }

  private:
    std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> cache_;
};

// The component of type T on the screen or the first one below it.
template <class T>
T* ScreenPart(engine::GameObject* screen) {
    return screen ? screen->GetComponentInChildren<T>(true) : nullptr;
}
