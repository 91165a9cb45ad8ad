#include "engine/base/reset.hpp"

#include <array>
#include <vector>

namespace engine {

namespace {

using Hooks = std::array<std::vector<std::function<void()>>, 4>;

// Built on first use: hooks are added while files are initialised, in any order.
Hooks& Registry() {
    static Hooks hooks;
    return hooks;
}

}  // namespace

bool AddResetHook(ResetStage stage, std::function<void()> hook) {
    Registry()[static_cast<std::size_t>(stage)].push_back(std::move(hook));
    return true;
}

void ResetAll() {
    for (auto& stage : Registry())
        for (auto& hook : stage) hook();
}

}  // namespace engine
