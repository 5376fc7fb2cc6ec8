#pragma once

#include <QPixmap>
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
    // Reads every point; paints a lamp or sets a box only where the level changed, and in a row
    // out of view when the row comes into view. Never writes.
    void updateIOStatus();
    // Appends a point's row; a point that has a row already gets no second one.
    void addDiRecord(CDigitInput* input);
    void addDoRecord(CDigitOutput* output);
    // Paints label as a round lamp of size pixels inside a one-pixel black border: state 0 red,
    // 1 green. The label shows one of two images drawn once per size, so a change costs no style.
    void setLED(QLabel* label, int state, int size);
    // For points about to be released: lets go of every point. The rows stay, disabled, the timer
    // stopped; nothing reads or writes a point any more.
    void detach();

protected:
    // Brings the rows that a resized table brings into view up to date.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    struct InputRow {
        CDigitInput* pInput;
        QLabel* pLamp;
        int nReadState;   // the level of the last read
        int nShownState;  // what the lamp shows now, so that only a change is painted
        int nShownSize;
    };
    struct OutputRow {
        CDigitOutput* pOutput;
        QCheckBox* pBox;
        bool bReadLevel;
    };
    struct RowSpan {
        int nFirst;
        int nEnd;  // one past the last
    };

    // Shows the levels last read in the rows in view; a row out of view is shown when it comes
    // into view. Marking a thousand cell widgets for repainting, most of them out of sight, would
    // cost the GUI thread many times the reads.
    void showLevels();
    static RowSpan rowsInView(const QTableWidget* pTable, size_t nRows);
    // Columns 0 to 4 of a new row: name, card number, card type, point number, active level.
    int addRecordColumns(QTableWidget* pTable, const DIOData& record);
    static int lampSize(int nRowHeight);
    // The two lamp images of nSize, drawn when the size is new.
    const QPixmap& lampImage(int nState, int nSize);

    std::unique_ptr<Ui::IOMapPageClass> ui;
    std::vector<CDigitInput*> m_vecInputs;
    std::vector<CDigitOutput*> m_vecOutputs;
    std::vector<CAnalogOutput*> m_vecAnalogOutputs;
    std::unordered_map<CDigitInput*, QLabel*> m_mapLamps;
    std::unordered_map<CDigitOutput*, QCheckBox*> m_mapBoxes;
    std::vector<InputRow> m_vecInputRows;  // table order
    std::vector<OutputRow> m_vecOutputRows;
    QTimer* m_pTimer = nullptr;
    QPixmap m_pixLampOff;
    QPixmap m_pixLampOn;
    int m_nLampImageSize = -1;
};
