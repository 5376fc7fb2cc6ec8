#include "examples/demo/SampleHardware.h"

#include <fstream>

#include "platform/acs/AcsSimControl.h"
#include "platform/aps/ApsSimControl.h"
#include "platform/gts/GtsSimControl.h"

namespace orvsample {

namespace {

// The signals of the GTS card's home search (HomingProcId 1): the request on output 9, the done
// signal on input 6.
constexpr int kGtsHomeRequestOutput = 9;
constexpr int kGtsHomeDoneInput = 6;
// GTS_Z's card, the one card of the sample whose axes home by the search.
constexpr int kGtsHomeSearchCard = 1;

}  // namespace

std::vector<std::string> InstallSimulatedHardware() {
    std::vector<std::string> vSteps;
    for (int nCard : {0, 1}) {
        orv::gtssim::installCard(nCard);
        const std::string strFile = "GTSCard" + std::to_string(nCard) + ".cfg";
        std::ofstream(strFile) << "axis 1-8\n";
        vSteps.push_back("GTS card " + std::to_string(nCard) + " installed, " + strFile + " written");
    }
    // The outside home search: done 200 ms after the falling edge of the request, cleared by the
    // next request.
    orv::gtssim::whenOutputSet(kGtsHomeSearchCard, kGtsHomeRequestOutput, false, kGtsHomeDoneInput, true,
                               200);
    orv::gtssim::whenOutputSet(kGtsHomeSearchCard, kGtsHomeRequestOutput, true, kGtsHomeDoneInput, false, 0);
    vSteps.push_back("GTS card 1 answers its home search request (output 9) on input 6");
    for (int nCard : {0, 1}) orv::apssim::installBoard(nCard, nCard * kApsAxesPerCard, kApsAxesPerCard);
    orv::apssim::setFilePresent(
        "C:\\Program Files (x86)\\ADLINK\\MCPRO2\\PCIe-8334 EtherCAT CardNo 0 ECATIOMapping.csv", true);
    vSteps.emplace_back(
        "APS cards 0 (axes 0..7) and 1 (axes 8..15) installed, with the EtherCAT IO mapping file");
    orv::acssim::installController(0, "127.0.0.1", 7010);
    orv::acssim::installController(1, "127.0.0.1", 7011);
    // The homing program of ACS_X (axis 0) in its HomingBuffer 1: a search of 300 ms.
    orv::acssim::HomingProgram program;
    program.axis = 0;
    program.velocity = -5000.0;
    program.durationMs = 300;
    orv::acssim::loadHomingProgram(0, 1, program);
    vSteps.emplace_back(
        "ACS controllers 0 (127.0.0.1:7010) and 1 (127.0.0.1:7011) installed, homing program in buffer 1");
    return vSteps;
}

}  // namespace orvsample
