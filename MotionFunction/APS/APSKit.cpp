#include "MotionFunction/APS/APSKit.h"

#include "MotionFunction/APS/APSAxis.h"
#include "MotionFunction/APS/APSCard.h"
#include "MotionFunction/APS/APSCoord.h"
#include "MotionFunction/APS/APSIO.h"

namespace {

constexpr int kCardTypeAPS = 2;

struct APSClasses {
    using Axis = APSAxis;
    using Coord = APSCoord;
    using DigitInput = CAPSDigitInput;
    using DigitInputS = CAPSDigitInputS;
    using DigitOutput = CAPSDigitOutput;
    using DigitOutputS = CAPSDigitOutputS;
    using AnalogInput = CAPSAnalogInput;
    using AnalogOutput = CAPSAnalogOutput;
    // The points address their card by the record's CardIndex and module.
    static constexpr bool kPointsTakeConnection = false;
};

class APSKit final : public orv::VendorKitOf<APSClasses> {
public:
    APSKit() : VendorKitOf(kCardTypeAPS, "APS") {}

    std::unique_ptr<ICard> NewCard(int nCardNo, const orv::ControllerAddresses&) const override {
        return std::make_unique<APSCard>(nCardNo);
    }
    // APS_close closes every card of the library: releasing a failed card at once would close
    // the cards that did open under their axes.
    bool KeepsFailedCards() const override { return true; }
};

}  // namespace

const orv::VendorKit& orv::ApsKit() {
    static const APSKit kit;
    return kit;
}
