#include "MotionFunction/ACS/ACSKit.h"

#include "DB/ConfigConstants.h"
#include "MotionFunction/ACS/ACSAxis.h"
#include "MotionFunction/ACS/ACSCard.h"
#include "MotionFunction/ACS/ACSCoord.h"
#include "MotionFunction/ACS/ACSIO.h"

namespace {

class ACSKit final
    : public orv::VendorKitOf<ACSAxis, ACSCoord, CACSDigitInput, CACSDigitInputS, CACSDigitOutput,
                              CACSDigitOutputS, CACSAnalogInput, CACSAnalogOutput> {
public:
    ACSKit() : VendorKitOf(orv::config::kCardTypeAcs, "ACS") {}

    std::unique_ptr<ICard> NewCard(int nCardNo, const orv::ControllerAddresses& mpAddresses) const override {
        auto it = mpAddresses.find(nCardNo);
        // No axis record names this controller: there is no address to open it at.
        if (it == mpAddresses.end()) return nullptr;
        return std::make_unique<ACSCard>(nCardNo, it->second.CommAddress, it->second.Port);
    }
    // Every card given here was made by NewCard above.
    void* ConnectionOf(const ICard& card) const override {
        return static_cast<const ACSCard&>(card).GetHandle();
    }
    bool LogsCoordInit() const override { return true; }
};

}  // namespace

const orv::VendorKit& orv::AcsKit() {
    static const ACSKit kit;
    return kit;
}
