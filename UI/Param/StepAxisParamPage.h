#pragma once

#include <QWidget>

#include <memory>

class OrvAxis;

namespace Ui {
class StepAxisParamPage;
}

// Parameter page of one stepper axis: the axis's own record as a name/value table. It only
// displays: the table is read-only and the save button is disabled, since nothing of a stepper
// record is written back.
class StepAxisParamPage : public QWidget {
    Q_OBJECT

public:
    // axis: not owned; its record must be a StepAxisData (else the page stays empty).
    StepAxisParamPage(OrvAxis* axis, QWidget* parent = nullptr);
    ~StepAxisParamPage() override;

    // Fills the value column from the record's current values.
    void loadParams();
    // For an axis about to be released: lets go of the axis and its record. The page stays,
    // disabled, showing the last values; nothing reads or writes the record any more.
    void detach();

private:
    std::unique_ptr<Ui::StepAxisParamPage> ui;
    OrvAxis* m_pAxis;
};
