#pragma once
// Store platform calls as awaitable tasks: a routine writes
//     auto r = co_await PlatformTask<Account>([&](auto done) { platform->SignIn(scopes, done); });
// and resumes on the main thread with the value or the error. A call made without a platform
// answers at once with an error.
#include <utility>

#include "engine/runtime/routine.hpp"
#include "platform/store_platform.hpp"

template <class T, class F>
engine::Task<platform::Result<T>> PlatformTask(F&& call) {
    engine::Task<platform::Result<T>> task;
    call([task](platform::Result<T> r) { task.SetResult(std::move(r)); });
    return task;
}

inline platform::PlatformError NoPlatformError() { return {platform::errors::kTransport, "平台服务未启动"}; }
