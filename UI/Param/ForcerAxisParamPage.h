#pragma once

#include <QWidget>

#include <memory>

class OrvAxis;

namespace Ui {
class ForcerAxisParamPage;
}

// Parameter page of one forcer axis: the axis's own record as a name/value table. Each labelled
// row shows the record field of its name; the labels that name no field of the record show an
// empty value. It only displays: an edit changes the cell alone.
class ForcerAxisParamPage : public QWidget {
    Q_OBJECT

public:
    // axis: not owned; a record that is not a ForcerAxisData leaves the value column empty.
    ForcerAxisParamPage(OrvAxis* axis, QWidget* parent = nullptr);
    ~ForcerAxisParamPage() override;

    // Fills the value cells of the labelled fields from the record's current values.
    void loadParams();
    // For an axis about to be released: lets go of the axis and its record. The page stays,
    // disabled, showing the last values; nothing reads or writes the record any more.
    void detach();

private:
    std::unique_ptr<Ui::ForcerAxisParamPage> ui;
    OrvAxis* m_pAxis;
};
