#pragma once

/// @file
/// The coordinate-system test window that `OrvMotion::ShowCoordPage` opens (the facade has no
/// getter for it).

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

/// Test window of the coordinate system "BondHeadXY": two- and three-axis linear moves by typed
/// offsets (user units) from where the axes stand, the two arc moves, a stop and the return to
/// point-to-point mode. Each button runs its calls at once on the GUI thread and does not wait for
/// the motion; a failure becomes a trace line (category `orvix.ui`) and nothing else.
///
/// The facade creates it on the first `ShowCoordPage` as a top-level window and never deletes it.
class ORVIX_API CoordTest : public QWidget {
    Q_OBJECT

public:
    /// Builds the window; the motion values start at 0 until initParams().
    /// @param coords the coordinate systems by name (only "BondHeadXY" is used): not owned, must
    ///               outlive the window (or detach() runs first).
    /// @param parent Qt parent; none makes it a top-level window.
    CoordTest(std::map<std::string, ICoord*> coords, QWidget* parent = nullptr);
    /// Destroys the window; the coordinate systems are left alone.
    ~CoordTest() override;

    /// Sets velocity, acceleration and jerk of the arc moves to 30000, 9e6 and 2.6e7 (user units
    /// per second, s², s³). The facade runs it before every show.
    /// @return always true.
    bool initParams();
    /// For coordinate systems about to be released (the facade's shutdown): lets go of them. The
    /// window stays, disabled; its buttons call nothing.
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
