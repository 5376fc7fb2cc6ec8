#pragma once

#include <QWidget>

#include <memory>
#include <unordered_map>
#include <vector>

#include "MotionFunction/OrvixExport.h"

class CAnalogOutput;
class CDigitInput;
class CDigitOutput;
class QCheckBox;
class QLabel;
class QTableWidget;
class QTimer;
struct DIOData;

namespace Ui {
class IOMapPageClass;
}

// The single-bit digital IO points: a lamp per input (green on, red off) and a check box per
// output that shows the output and switches it when the user ticks or clears it. Refreshed every
// 400 ms while shown, and once at the end of every fill.
class ORVIX_API IOMapPage : public QWidget {
    Q_OBJECT

public:
    // The points are not owned and must outlive the window; analogOutputs is kept unused.
    IOMapPage(std::vector<CDigitInput*> inputs, std::vector<CDigitOutput*> outputs,
              std::vector<CAnalogOutput*> analogOutputs, QWidget* parent = nullptr);
    ~IOMapPage() override;

    // Adds the rows of the points that have none yet, then refreshes: however often it runs, each
    // point has one row, and every row is refreshed.
    void loadRecords();
    // Reads every point; paints a lamp or sets a box only where the level changed. Never writes.
    void updateIOStatus();
    // Appends a point's row; a point that has a row already gets no second one.
    void addDiRecord(CDigitInput* input);
    void addDoRecord(CDigitOutput* output);
    // Paints label as a round lamp of size pixels: state 0 red, 1 green.
    void setLED(QLabel* label, int state, int size);
    // For points about to be released: lets go of every point. The rows stay, disabled, the timer
    // stopped; nothing reads or writes a point any more.
    void detach();

private:
    struct InputRow {
        CDigitInput* pInput;
        QLabel* pLamp;
        int nShownState;  // what the lamp shows now, so that a refresh repaints only a change
        int nShownSize;
    };
    struct OutputRow {
        CDigitOutput* pOutput;
        QCheckBox* pBox;
    };

    // Columns 0 to 4 of a new row: name, card number, card type, point number, active level.
    int addRecordColumns(QTableWidget* pTable, const DIOData& record);
    static int lampSize(int nRowHeight);

    std::unique_ptr<Ui::IOMapPageClass> ui;
    std::vector<CDigitInput*> m_vecInputs;
    std::vector<CDigitOutput*> m_vecOutputs;
    std::vector<CAnalogOutput*> m_vecAnalogOutputs;
    std::unordered_map<CDigitInput*, QLabel*> m_mapLamps;
    std::unordered_map<CDigitOutput*, QCheckBox*> m_mapBoxes;
    std::vector<InputRow> m_vecInputRows;  // table order
    std::vector<OutputRow> m_vecOutputRows;
    QTimer* m_pTimer = nullptr;
};
