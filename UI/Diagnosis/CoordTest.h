#pragma once

#include <QWidget>

#include <map>
#include <memory>
#include <string>

#include "MotionFunction/OrvixExport.h"

class ICoord;
class QString;

namespace Ui {
class CoordTest;
}

// Test window of the coordinate system "BondHeadXY": two- and three-axis linear moves by typed
// offsets from where the axes stand, the two arc moves, a stop and the return to point-to-point
// mode. Each button runs its calls at once on the GUI thread; failures become trace lines.
class ORVIX_API CoordTest : public QWidget {
    Q_OBJECT

public:
    // coords: by coordinate-system name; not owned, must outlive the window.
    CoordTest(std::map<std::string, ICoord*> coords, QWidget* parent = nullptr);
    ~CoordTest() override;

    // Velocity, acceleration and jerk of the arc moves.
    bool initParams();
    // For coordinate systems about to be released: lets go of them. The window stays, disabled;
    // its buttons call nothing.
    void detach();

private:
    // "BondHeadXY", looked up afresh; null (with a trace line) when the map has no such entry.
    ICoord* findCoord();
    // The linear move over the first nDims axes to their feedback positions plus the offsets.
    void runLine(int nDims);
    void onStop();
    // Takes a typed offset into both values, or refuses a text that reads as infinite or NaN.
    void setOffset(const QString& strText, const char* pszTrace, double& dLine, double& dArc);

    std::unique_ptr<Ui::CoordTest> ui;
    std::map<std::string, ICoord*> m_mapCoords;
    double m_dLineX = 0.0, m_dLineY = 0.0, m_dLineZ = 0.0;
    double m_dArcX = 0.0, m_dArcY = 0.0, m_dArcZ = 0.0;
    double m_dArcP1 = 0.0, m_dArcP2 = 0.0, m_dArcP3 = 0.0;
    double m_dVel = 0.0, m_dAcc = 0.0, m_dJerk = 0.0;
};
