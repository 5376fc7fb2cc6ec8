#pragma once

#include <string>
#include <vector>

// The simulated cards and controllers of the sample machine (examples/config/), as the demo host
// installs them; the sample's own test starts the library on the very same set-up.
namespace orvsample {

// APS axis numbers run across the cards: card n owns kApsAxesPerCard axes from n * kApsAxesPerCard,
// as the next card of a real machine owns the next range.
constexpr int kApsAxesPerCard = 8;

// Installs every GTS card, APS card and ACS controller that the sample names, with the outside
// home search of GTS card 1, the APS EtherCAT IO mapping file and the homing program of ACS_X,
// and writes the GTS cards' configuration files into the working directory. Returns one line
// per step, for a host to show.
std::vector<std::string> InstallSimulatedHardware();

}  // namespace orvsample
