#pragma once

namespace numivex {

// Runs one step of a handler that suppresses errors: a step that fails is skipped silently and the
// caller goes on with its next step.
template <class Step> void attempt(Step&& step) noexcept {
    try {
        step();
    } catch (...) {
    }
}

} // namespace numivex
