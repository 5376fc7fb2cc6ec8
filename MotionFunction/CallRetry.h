#pragma once

#include <utility>

namespace orv {

// The retry rule of the vendor calls made with retry (feedback reads of every back-end, the APS
// point-to-point command): repeated at once, without pause, while the result is non-zero, 11 calls
// at most, the last result counting. fn makes one call and computes its arguments afresh each time.
constexpr int kRetryCalls = 11;

template <class Fn>
int WithRetry(Fn&& fn) {
    int nRet = 0;
    for (int nCall = 0; nCall < kRetryCalls; ++nCall) {
        nRet = fn();
        if (nRet == 0) break;
    }
    return nRet;
}

// WithRetry as a rule object, for helpers that take a retry rule as a parameter (the axis reads).
struct RetryRule {
    template <class Fn>
    int operator()(Fn&& fn) const {
        return WithRetry(std::forward<Fn>(fn));
    }
};

}  // namespace orv
