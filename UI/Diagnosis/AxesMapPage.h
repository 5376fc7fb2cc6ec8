#pragma once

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

// Table of every configured axis: name, card type, card number and axis number, and a button per
// row that opens the axis's own test window. Each axis gets its test window once, kept as a child
// of this window and handed out by axis name.
class ORVIX_API AxesMapPage : public QWidget {
    Q_OBJECT

public:
    // axes: not owned, must outlive the window.
    AxesMapPage(std::vector<OrvAxis*> axes, QWidget* parent = nullptr);
    ~AxesMapPage() override;

    // Adds the rows of the axes that have none yet: however often it runs, each axis of the list
    // has exactly one row and one test window.
    void loadAxes();
    // Appends the row of one axis and creates its test window.
    void addAxisRow(OrvAxis* axis);
    // The test window registered under the axis name (the first axis of that name), or null.
    AxisTestPage* getAxisTestPage(const std::string& name);
    // Every test window, in creation order (also those whose name was taken already).
    const std::vector<AxisTestPage*>& testPages() const { return m_vecTestPages; }
    // For axes about to be released: detaches every test window and lets go of the axis list.
    // The table stays, disabled; a later loadAxes adds nothing.
    void detach();

private:
    std::unique_ptr<Ui::AxesMapPageClass> ui;
    std::vector<OrvAxis*> m_vecAxes;
    std::vector<AxisTestPage*> m_vecTestPages;            // Qt children, in creation order
    std::map<std::string, AxisTestPage*> m_mapTestPages;  // first window of each name
    size_t m_nAxesLoaded = 0;                             // leading axes of m_vecAxes with a row
};
