#pragma once

namespace orv::gts {

// The retry rule of the GTS calls made with retry: repeated at once, without pause, while the
// status is non-zero, 11 calls at most, the last status counting. fn makes one call and computes
// its arguments afresh each time.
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

}  // namespace orv::gts
