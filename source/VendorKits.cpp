/*
 * Keeps one fixed list of vendor kits, which the lookup by card type scans, so listing and lookup
 * agree on what is served.
 */
#include "source/VendorKits.h"

#include "DB/ConfigConstants.h"
#include "MotionFunction/ACS/ACSKit.h"
#include "MotionFunction/APS/APSKit.h"
#include "MotionFunction/GTS/GTSKit.h"

namespace orv::facade {

const std::vector<const VendorKit*>& VendorKits() {
    // Built on the first call; it holds only addresses, so the kits must outlive it.
    static const std::vector<const VendorKit*> vKits{&GtsKit(), &ApsKit(), &AcsKit()};
    return vKits;
}

const VendorKit* KitOf(int nCardType) {
    for (const VendorKit* pKit : VendorKits()) {
        // The first match wins, so two kits must not share a code.
        if (pKit->CardType() == nCardType) return pKit;
    }
    return nullptr;
}

const char* UnservedVendorOf(int nCardType) {
    return nCardType == orv::config::kCardTypeLeiSai ? "LeiSai" : nullptr;
}

}  // namespace orv::facade
