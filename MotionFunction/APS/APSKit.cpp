#include "MotionFunction/APS/APSKit.h"

#include "DB/ConfigConstants.h"
#include "MotionFunction/APS/APSAxis.h"
#include "MotionFunction/APS/APSCard.h"
#include "MotionFunction/APS/APSCoord.h"
#include "MotionFunction/APS/APSIO.h"

namespace {

class APSKit final
    : public orv::VendorKitOf<APSAxis, APSCoord, CAPSDigitInput, CAPSDigitInputS, CAPSDigitOutput,
                              CAPSDigitOutputS, CAPSAnalogInput, CAPSAnalogOutput> {
public:
    APSKit() : VendorKitOf(orv::config::kCardTypeAps, "APS") {}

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
