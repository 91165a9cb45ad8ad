#pragma once
// Base of every service and scene manager: the first live instance of T is the one reached
// through Instance(); a second one created while the first lives destroys its whole object.
// An instance counts as gone once its object is destroyed (a Ref reads null then), so the next
// one created - when its scene loads again - registers itself.
//
// Registration happens in Awake, which is therefore final here: derived classes put their own
// creation work in OnSingletonAwake(), which runs only for the registered instance.
#include "engine/runtime/object.hpp"

template <class T>
class SingletonComponent : public engine::Component {
  public:
    static T* Instance() { return instance_.get(); }

  protected:
    void Awake() final {
        if (instance_) {
            engine::Destroy(gameObject());
            return;
        }
        instance_ = engine::Ref<T>(static_cast<T*>(this));
        OnSingletonAwake();
    }
    virtual void OnSingletonAwake() {}
    bool IsRegisteredInstance() const { return instance_.get() == static_cast<const T*>(this); }

  private:
    static inline engine::Ref<T> instance_;
};
