#pragma once
// A vertical list that keeps only as many row views as fit its viewport (plus a buffer) and
// rebinds them to data indices as the content scrolls (the leaderboard).
#include <functional>
#include <memory>
#include <vector>

#include "engine/resources/resources.hpp"
#include "engine/runtime/object.hpp"

namespace engine {
class ScrollRect;
class RectTransform;
}  // namespace engine

class VirtualScrollList : public engine::Component {
  public:
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::RectTransform> content;
    std::shared_ptr<const engine::Prefab> itemTemplate;
    float itemHeight = 120;
    int buffer = 2;
    std::vector<engine::Ref<engine::GameObject>> pool;
    int startIndex = -1;
    // Called with a row and the data index it now shows; indices outside the data are the caller's to ignore.
    std::function<void(engine::GameObject* row, int index)> onBindItem;

    virtual int DataCount() const = 0;

    // Scroll step: re-windows the rows when the first visible entry changed.
    void OnScroll();

  protected:
    void Awake() override;
    void OnDestroy() override;
    // Rows, content height and (with reset) the top position for the current data.
    void Refresh(bool reset);

  private:
    void Subscribe();
    void LayOut();
    float ViewportHeight() const;
    int listener_ = 0;
    engine::Ref<engine::ScrollRect> subscribed_;
};

// The list over entries of type T.
template <class T>
class VirtualScrollListOf : public VirtualScrollList {
  public:
    std::vector<T> dataList;
    int DataCount() const override { return static_cast<int>(dataList.size()); }
    void SetData(const std::vector<T>& list) {
        dataList = list;
        Refresh(true);
    }
    void AppendData(const std::vector<T>& list) {
        dataList.insert(dataList.end(), list.begin(), list.end());
        Refresh(false);
    }
};
