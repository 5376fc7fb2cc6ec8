#include "MotionFunction/GTS/GTSKit.h"

#include "MotionFunction/GTS/GTSAxis.h"
#include "MotionFunction/GTS/GTSCard.h"
#include "MotionFunction/GTS/GTSCoord.h"
#include "MotionFunction/GTS/GTSIO.h"

namespace {

constexpr int kCardTypeGTS = 0;

struct GTSClasses {
    using Axis = GTSAxis;
    using Coord = GTSCoord;
    using DigitInput = CGTSDigitInput;
    using DigitInputS = CGTSDigitInputS;
    using DigitOutput = CGTSDigitOutput;
    using DigitOutputS = CGTSDigitOutputS;
    using AnalogInput = CGTSAnalogInput;
    using AnalogOutput = CGTSAnalogOutput;
    // The points address their card by the record's CardIndex.
    static constexpr bool kPointsTakeConnection = false;
};

class GTSKit final : public orv::VendorKitOf<GTSClasses> {
public:
    GTSKit() : VendorKitOf(kCardTypeGTS, "GTS") {}

    std::unique_ptr<ICard> NewCard(int nCardNo, const orv::ControllerAddresses&) const override {
        return std::make_unique<CGTSCard>(nCardNo);
    }
};

}  // namespace

const orv::VendorKit& orv::GtsKit() {
    static const GTSKit kit;
    return kit;
}
