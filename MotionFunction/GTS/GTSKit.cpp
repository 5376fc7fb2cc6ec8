/*
 * Bundles the GTS axis, coordinate, IO and card classes into one kit, reached through a single
 * shared object.
 */
#include "MotionFunction/GTS/GTSKit.h"

#include "DB/ConfigConstants.h"
#include "MotionFunction/GTS/GTSAxis.h"
#include "MotionFunction/GTS/GTSCard.h"
#include "MotionFunction/GTS/GTSCoord.h"
#include "MotionFunction/GTS/GTSIO.h"

namespace {

class GTSKit final
    : public orv::VendorKitOf<GTSAxis, GTSCoord, CGTSDigitInput, CGTSDigitInputS, CGTSDigitOutput,
                              CGTSDigitOutputS, CGTSAnalogInput, CGTSAnalogOutput> {
public:
    GTSKit() : VendorKitOf(orv::config::kCardTypeGts, "GTS") {}

    // The controller addresses go unused, as a GTS card is found by its number; the caller owns
    // the result.
    std::unique_ptr<ICard> NewCard(int nCardNo, const orv::ControllerAddresses&) const override {
        return std::make_unique<CGTSCard>(nCardNo);
    }
};

}  // namespace

const orv::VendorKit& orv::GtsKit() {
    // Constructed on the first call, thread-safely.
    static const GTSKit kit;
    return kit;
}
