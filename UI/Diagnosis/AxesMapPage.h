#pragma once

/// @file
/// The axis table of the diagnosis windows (`OrvMotion::ShowAdjustPage`, `OrvMotion::getMapPage`).

#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MotionFunction/OrvixExport.h"

class AxisTestPage;
class OrvAxis;

namespace Ui {
class AxesMapPageClass;
}

/// Table of every configured axis: name, card type ("GTS", "LeiSai", "APS", "ACS", else
/// "Unknown"), card number and axis number, and an "Axis test" button per row that opens the axis's
/// own test window. Each axis gets its test window once, kept as a child of this window and handed
/// out by axis name.
///
/// The facade creates it on the first `ShowAdjustPage` or `ShowAxisTestPage` as a top-level window
/// and never deletes it. GUI thread only: every operation runs at once and waits for nothing.
class ORVIX_API AxesMapPage : public QWidget {
    Q_OBJECT

public:
    /// Builds the empty table; rows come with loadAxes().
    /// @param axes the axes to list, in table order: not owned, must outlive the window (or
    ///             detach() runs first).
    /// @param parent Qt parent; none makes it a top-level window.
    AxesMapPage(std::vector<OrvAxis*> axes, QWidget* parent = nullptr);
    /// Destroys the table and the test windows (its Qt children); the axes are left alone.
    ~AxesMapPage() override;

    /// Adds the rows of the axes that have none yet: however often it runs, each axis of the list
    /// has exactly one row and one test window. The facade runs it on every show request.
    void loadAxes();
    /// Appends the row of one axis and creates its test window (a window of its own that stays on
    /// top). No check for a row already there: a second call gives the axis a second row and window.
    /// An axis without a record gets a row with empty texts and "Unknown".
    void addAxisRow(OrvAxis* axis);
    /// The test window registered under the axis name (that of the first axis of that name), or
    /// null when no row carries the name. `AxisTestPage` is not among the installed headers: a host
    /// shows it through `OrvMotion::ShowAxisTestPage`.
    AxisTestPage* getAxisTestPage(const std::string& name);
    /// Every test window, in creation order (also those whose name was taken already).
    const std::vector<AxisTestPage*>& testPages() const { return m_vecTestPages; }
    /// For axes about to be released (the facade's shutdown): detaches every test window and lets
    /// go of the axis list. The table stays, disabled; a later loadAxes() adds nothing.
    void detach();

private:
    std::unique_ptr<Ui::AxesMapPageClass> ui;
    std::vector<OrvAxis*> m_vecAxes;
    std::vector<AxisTestPage*> m_vecTestPages;            // Qt children, in creation order
    std::map<std::string, AxisTestPage*> m_mapTestPages;  // first window of each name
    size_t m_nAxesLoaded = 0;                             // leading axes of m_vecAxes with a row
};
