#pragma once

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "DB/AxisData.h"
#include "MotionFunction/ICoord.h"
#include "MotionFunction/IOPointBases.h"
#include "tests/support/fakes/FakeAxis.h"
#include "tests/support/fakes/FakeCoord.h"
#include "tests/support/fakes/FakeIO.h"

// The objects the facade would build from the sample configuration (examples/config/*.sql), on
// fakes: the axes, the coordinate systems and every IO point, all points on one simulated card
// so that the windows show live values. For the screenshot programs and the window geometry
// suite, which look at the windows as an operator would see them on the sample machine.
namespace orvtest {

struct SampleMachine {
    std::vector<ServoAxisData> servoRecords;
    std::vector<StepAxisData> stepperRecords;
    std::vector<ForcerAxisData> forcerRecords;
    std::vector<std::unique_ptr<orv::fake::FakeAxis>> axes;  // servo, stepper, forcer axes, in record order
    std::vector<std::unique_ptr<orv::fake::FakeCoord>> coords;
    std::shared_ptr<orv::fake::FakeIOCard> card;
    std::vector<std::unique_ptr<CDigitInput>> inputs;
    std::vector<std::unique_ptr<CDigitOutput>> outputs;
    std::vector<std::unique_ptr<CDigitInputS>> groupInputs;
    std::vector<std::unique_ptr<CDigitOutputS>> groupOutputs;
    std::vector<std::unique_ptr<CAnalogInput>> analogInputs;
    std::vector<std::unique_ptr<CAnalogOutput>> analogOutputs;

    // The coordinate systems by name, as the facade hands them to the coordinate test window.
    std::map<std::string, ICoord*> coordMap() const;
};

// Builds the three databases in strDbFolder from the installed schema (DB/schema/) and the sample
// rows of strScriptsFolder, opens
// them through the configuration store's database classes (the parameter window reads its
// module list there) and builds the machine from their records. False, with a message on stderr,
// when a script or a read fails. The records are bound to the axes: keep the machine in place.
bool buildSampleMachine(SampleMachine& machine, const std::string& strScriptsFolder,
                        const std::string& strDbFolder);

// Plain pointers to the owned objects, as the facade's vectors hold them; Base chooses the
// pointer type.
template <class Base = void, class T>
auto raw(const std::vector<std::unique_ptr<T>>& owned) {
    using Pointer = std::conditional_t<std::is_void_v<Base>, T, Base>*;
    std::vector<Pointer> vec;
    vec.reserve(owned.size());
    for (const auto& p : owned) vec.push_back(p.get());
    return vec;
}

}  // namespace orvtest
