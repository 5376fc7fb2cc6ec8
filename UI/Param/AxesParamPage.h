#pragma once

/// @file
/// The parameter window (`OrvMotion::ShowParaPage`, `OrvMotion::getAxesParaPage`).

#include <QWidget>

#include <map>
#include <memory>
#include <vector>

#include "MotionFunction/OrvixExport.h"

class ForcerAxisParamPage;
class OrvAxis;
class QTreeWidgetItem;
class ServoAxisParamPage;
class StepAxisParamPage;

namespace Ui {
class AxesParamPage;
}

/// The parameter window: a tree of the axis database's modules with their axes, beside a page
/// area that shows the parameter page of the axis last clicked.
///
/// One page is built per axis object, by its record's AxisType (0 servo, 1 forcer, 2 stepper; any
/// other type gets a row but no page), and kept under the axis, not under the record's ID: two
/// records may share an ID. A later loadAxes() adds only what is not there yet. Pages are children
/// of the window whether shown or not, so they go with it; a page keeps the user's edits while
/// another axis is shown.
///
/// The facade creates it on the first `ShowParaPage` as a top-level window and never deletes it.
/// GUI thread only; nothing runs in the background.
class ORVIX_API AxesParamPage : public QWidget {
    Q_OBJECT

public:
    /// Builds the window with an empty tree; it reads no database until loadAxes().
    /// @param axes the axes to list: not owned; they must outlive the window (or detach() runs
    ///             first).
    /// @param parent Qt parent; none makes it a top-level window.
    AxesParamPage(std::vector<OrvAxis*> axes, QWidget* parent = nullptr);
    /// Destroys the window and every page (its Qt children); the axes are left alone.
    ~AxesParamPage() override;

    /// Lists the module types of the axis database (ascending ID) with their axes below them, in
    /// the order of the window's list, and builds and fills the page of each listed axis (reads
    /// `CAxisConfigurationDB` on the calling thread). Axes without a record, or whose ModuleType is
    /// no module's ID, are not listed; a failed read lists the modules read before it.
    void loadAxes();
    /// Shows the page of a clicked axis row (the tree's itemClicked runs it); a module row, a null
    /// item, or an axis without a page, leaves the page area empty.
    void onTreeItemClicked(QTreeWidgetItem* item);
    /// For axes about to be released (the facade's shutdown): detaches every parameter page and
    /// lets go of the axis list. The tree stays, disabled; a later loadAxes() lists the modules only.
    void detach();

private:
    QTreeWidgetItem* moduleRow(int nId, const std::string& strName);
    void buildPage(OrvAxis* pAxis, int nAxisType);
    QWidget* pageOf(OrvAxis* pAxis, int nAxisType) const;
    // Whether a servo axis other than pAxis holds (nId, nHeadType) as its ID or stored row key.
    bool servoIdTaken(const OrvAxis* pAxis, int nId, int nHeadType) const;

    std::unique_ptr<Ui::AxesParamPage> ui;
    std::vector<OrvAxis*> m_vecAxes;
    std::map<OrvAxis*, ServoAxisParamPage*> m_mapServoPages;
    std::map<OrvAxis*, ForcerAxisParamPage*> m_mapForcerPages;
    std::map<OrvAxis*, StepAxisParamPage*> m_mapStepPages;
    std::map<int, QTreeWidgetItem*> m_mapModuleRows;     // by module ID
    std::map<OrvAxis*, QTreeWidgetItem*> m_mapAxisRows;  // the listed axes
};
