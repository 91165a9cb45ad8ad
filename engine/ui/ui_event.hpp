#pragma once
// A list of listeners that a widget calls (a button's click, a slider's change).
// Listeners may add or remove listeners while it is being invoked.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UIEvent {
  public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener f) {
        int id = ++nextId_;
        listeners_->push_back({id, std::move(f)});
        return id;
    }
    void RemoveListener(int id) {
        auto& l = *listeners_;
        for (auto it = l.begin(); it != l.end(); ++it)
            if (it->first == id) {
                l.erase(it);
                return;
            }
    }
    void RemoveAllListeners() { listeners_->clear(); }
    std::size_t ListenerCount() const { return listeners_->size(); }

    void Invoke(Args... args) {
        // A copy, so a listener that clears the list does not pull the rug from under the loop.
        auto snapshot = *listeners_;
        for (auto& [id, f] : snapshot)
            if (f) f(args...);
    }

  private:
    std::shared_ptr<std::vector<std::pair<int, Listener>>> listeners_ =
        std::make_shared<std::vector<std::pair<int, Listener>>>();
    int nextId_ = 0;
};

}  // namespace engine
