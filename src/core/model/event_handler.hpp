#pragma once
// The game's static notification bus. A publisher raises an event; every subscribed handler runs
// at once, in subscription order, in the same call. A handler is one object's method, so the
// same (object, method) pair can later be unsubscribed.
//
// Subscribe and unsubscribe swap in a new handler list with a compare-and-swap loop: they are
// lock-free and safe from any thread, and a raise always walks the list it started with, so a
// handler that (un)subscribes during a raise takes effect from the next raise on.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/model/config_enums.hpp"  // PropType

class PlayerInfo;
class PlayerProps;
class MuseumInfo;
class Monster;
enum class TapTapEntryStage : int;

// Which death presentation runs when sanity runs out.
enum class DeathVisualMode : int {
    Full = 0,    // sanity ran out while exploring
    Simple = 1,  // the explorer died in combat
};

namespace event_detail {

// Identity of a handler: the object, the class it was bound as, and the method's bytes.
struct HandlerKey {
    const void* object = nullptr;
    const void* type = nullptr;
    std::array<unsigned char, 2 * sizeof(void*) + sizeof(std::ptrdiff_t)> method{};
    friend bool operator==(const HandlerKey&, const HandlerKey&) = default;
};

template <class C>
struct TypeTag {
    static constexpr char id = 0;
};

template <class C, class M>
HandlerKey MakeKey(const C* object, M method) {
    static_assert(sizeof(M) <= sizeof(HandlerKey::method), "method pointer too large");
    HandlerKey key;
    key.object = object;
    key.type = &TypeTag<std::remove_cv_t<C>>::id;
    std::memcpy(key.method.data(), &method, sizeof(M));
    return key;
}

template <class F>
HandlerKey MakeFunctionKey(F* fn) {
    HandlerKey key;
    key.type = &TypeTag<F>::id;
    static_assert(sizeof(fn) <= sizeof(HandlerKey::method));
    std::memcpy(key.method.data(), &fn, sizeof(fn));
    return key;
}

}  // namespace event_detail

// One multicast notification carrying Args (nothing, or one payload).
template <class... Args>
class GameEvent {
  public:
    using Fn = std::function<void(Args...)>;

    GameEvent() = default;
    GameEvent(const GameEvent&) = delete;
    GameEvent& operator=(const GameEvent&) = delete;

    // Subscribe(this, &Class::Method): the method may take the payload by value or reference.
    template <class C, class M>
    requires std::is_member_function_pointer_v<M> && std::is_invocable_v<M, C*, Args...>
    void Subscribe(C* object, M method) {
        Add(event_detail::MakeKey(object, method),
            [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); });
    }
    template <class C, class M>
    requires std::is_member_function_pointer_v<M>
    void Unsubscribe(C* object, M method) { Remove(event_detail::MakeKey(object, method)); }

    // A free function as handler; its address is its identity.
    void Subscribe(void (*fn)(Args...)) {
        Add(event_detail::MakeFunctionKey(fn), [fn](Args... args) { fn(std::forward<Args>(args)...); });
    }
    void Unsubscribe(void (*fn)(Args...)) { Remove(event_detail::MakeFunctionKey(fn)); }

    // Runs every handler in order. A throwing handler ends the raise; the exception reaches the caller.
    void Raise(Args... args) const {
        auto list = handlers_.load(std::memory_order_acquire);
        if (!list) return;
        for (const auto& h : *list) h.fn(args...);
    }

    size_t HandlerCount() const {
        auto list = handlers_.load(std::memory_order_acquire);
        return list ? list->size() : 0;
    }
    void Clear() { handlers_.store(nullptr, std::memory_order_release); }

  private:
    struct Handler {
        event_detail::HandlerKey key;
        Fn fn;
    };
    using List = std::vector<Handler>;
    using ListPtr = std::shared_ptr<const List>;

    void Add(const event_detail::HandlerKey& key, Fn fn) {
        ListPtr current = handlers_.load(std::memory_order_acquire);
        for (;;) {
            auto next = std::make_shared<List>(current ? *current : List{});
            next->push_back(Handler{key, fn});
            if (handlers_.compare_exchange_weak(current, ListPtr(std::move(next)), std::memory_order_acq_rel))
                return;
        }
    }

    // Removes the last subscribed occurrence; an unknown handler changes nothing.
    void Remove(const event_detail::HandlerKey& key) {
        ListPtr current = handlers_.load(std::memory_order_acquire);
        for (;;) {
            if (!current) return;
            auto it = std::find_if(current->rbegin(), current->rend(),
                                   [&](const Handler& h) { return h.key == key; });
            if (it == current->rend()) return;
            auto next = std::make_shared<List>();
            next->reserve(current->size() - 1);
            auto skip = std::prev(it.base());
            for (auto i = current->begin(); i != current->end(); ++i)
                if (i != skip) next->push_back(*i);
            ListPtr replacement = next->empty() ? ListPtr() : ListPtr(std::move(next));
            if (handlers_.compare_exchange_weak(current, replacement, std::memory_order_acq_rel)) return;
        }
    }

    std::atomic<ListPtr> handlers_{};
};

class EventHandler {
  public:
    EventHandler() = delete;

    // Scene flow and loading
    static GameEvent<> SaveDataLoadSuccessEvent;
    static GameEvent<> AfterSceneLoadFadeInEvent;
    static GameEvent<> BeforeSceneUnloadFadeOutEvent;
    static GameEvent<> AfterSceneLoadEvent;
    static GameEvent<> BeforeSceneUnloadEvent;
    // Ruins map
    static GameEvent<> AfterMapLoadSucEvent;
    static GameEvent<> NearMapExitEvent;
    static GameEvent<> FarFromMapExitEvent;
    // Player and museum records
    static GameEvent<PlayerInfo&> UpdatePlayerInfoEvent;
    static GameEvent<int> UpdateSanUIEvent;
    static GameEvent<MuseumInfo&> UpdateSealValueEvent;
    static GameEvent<MuseumInfo&> UpdateBoothEvent;
    static GameEvent<DeathVisualMode> SanValueZeroEvent;
    static GameEvent<> HpValueZeroEvent;
    static GameEvent<> ShowExitEvent;  // never raised
    static GameEvent<> MiniMapTexChange;
    static GameEvent<> StartShrinkTheCircleEvent;
    static GameEvent<> TodayTaskUpdateEvent;
    static GameEvent<> RewardRefreshTask;
    static GameEvent<MuseumInfo&> UpdateTaskEvent;
    static GameEvent<PlayerProps&> UpdatePlayerProps;
    static GameEvent<PropType> TriggerPassivityPropEvent;
    static GameEvent<> BackMuseumEvent;
    static GameEvent<> AfterSaveDataLoadSuc;  // never raised
    // Store platform
    static GameEvent<TapTapEntryStage> TapTapReward;
    static GameEvent<int> TapTapForumMessageUpdate;
    static GameEvent<> ExploreLogUpdate;
    static GameEvent<Monster&> TriggerStartCombatEvent;
    static GameEvent<> OnAdUnlockChanged;
    static GameEvent<> OnPrivilegeChanged;
    static GameEvent<> OnLoadCloudDataLoadSucceed;
    static GameEvent<> OnNewDay;
    static GameEvent<> OnInventoryUpdate;

    static void CallSaveDataLoadSuccessEvent() { SaveDataLoadSuccessEvent.Raise(); }
    static void CallAfterSceneLoadFadeInEvent() { AfterSceneLoadFadeInEvent.Raise(); }
    static void CallBeforeSceneUnloadFadeOutEvent() { BeforeSceneUnloadFadeOutEvent.Raise(); }
    static void CallAfterSceneLoadEvent() { AfterSceneLoadEvent.Raise(); }
    static void CallBeforeSceneUnloadEvent() { BeforeSceneUnloadEvent.Raise(); }
    static void CallAfterMapLoadSucEvent() { AfterMapLoadSucEvent.Raise(); }
    static void CallNearMapExitEvent() { NearMapExitEvent.Raise(); }
    static void CallFarFromMapExitEvent() { FarFromMapExitEvent.Raise(); }
    static void CallUpdatePlayerInfoEvent(PlayerInfo& info) { UpdatePlayerInfoEvent.Raise(info); }
    static void CallUpdateSanUIEvent(int sanValue) { UpdateSanUIEvent.Raise(sanValue); }
    static void CalllUpdateSealValueEvent(MuseumInfo& info) { UpdateSealValueEvent.Raise(info); }
    static void CalllUpdateBoothEvent(MuseumInfo& info) { UpdateBoothEvent.Raise(info); }
    static void CallSanValueZeroEvent(DeathVisualMode mode) { SanValueZeroEvent.Raise(mode); }
    static void CallHpValueZeroEvent() { HpValueZeroEvent.Raise(); }
    static void CallMiniMapTexChanget() { MiniMapTexChange.Raise(); }
    static void CallStartShrinkTheCircleEvent() { StartShrinkTheCircleEvent.Raise(); }
    static void CallTodayTaskUpdateEvent() { TodayTaskUpdateEvent.Raise(); }
    static void CallRewardRefreshTask() { RewardRefreshTask.Raise(); }
    static void CallUpdateTaskEvent(MuseumInfo& info) { UpdateTaskEvent.Raise(info); }
    static void CallUpdatePlayerProps(PlayerProps& props) { UpdatePlayerProps.Raise(props); }
    static void CallTriggerPassivityPropEvent(PropType type) { TriggerPassivityPropEvent.Raise(type); }
    static void CallBackMuseumEvent() { BackMuseumEvent.Raise(); }
    static void CallTapTapReward(TapTapEntryStage stage) { TapTapReward.Raise(stage); }
    static void CallTapTapForumMessageUpdate(int count) { TapTapForumMessageUpdate.Raise(count); }
    static void CallExploreLogUpdate() { ExploreLogUpdate.Raise(); }
    static void CallTriggerStartCombatEvent(Monster& monster) { TriggerStartCombatEvent.Raise(monster); }
    static void CallOnAdUnlockChanged() { OnAdUnlockChanged.Raise(); }
    static void CallOnPrivilegeChanged() { OnPrivilegeChanged.Raise(); }
    static void CallOnLoadCloudDataLoadSucceed() { OnLoadCloudDataLoadSucceed.Raise(); }
    static void CallOnNewDay() { OnNewDay.Raise(); }
    static void CallInventoryUpdate() { OnInventoryUpdate.Raise(); }

    // Drops every handler of every event, so a test starts from an empty bus.
    static void ClearAll();
};
