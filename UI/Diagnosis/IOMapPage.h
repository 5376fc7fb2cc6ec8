#pragma once

/// @file
/// The digital IO window (`OrvMotion::ShowIOMap`, `OrvMotion::getIOPage`): single-bit inputs and
/// outputs.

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

/// The single-bit digital IO points: a lamp per input (green on, red off) and a check box per
/// output that shows the output and switches it when the user ticks or clears it. Each row also
/// shows the point's name, card number, card type, point number and active level. Refreshed every
/// 400 ms while shown (a timer on the GUI thread), and once at the end of every fill.
///
/// A failed read shows off; a failed write leaves a trace line (category `orvix.ui`) and the next
/// refresh shows the level read back. Showing a level never writes it.
///
/// The facade creates it on the first `ShowIOMap` as a top-level window and never deletes it.
class ORVIX_API IOMapPage : public QWidget {
    Q_OBJECT

public:
    /// Builds the empty tables (loadRecords() fills them) and starts the timer. The points are not
    /// owned and must outlive the window (or detach() runs first).
    /// @param inputs, outputs the single-bit points, in table order.
    /// @param analogOutputs kept, unused.
    /// @param parent Qt parent; none makes it a top-level window.
    IOMapPage(std::vector<CDigitInput*> inputs, std::vector<CDigitOutput*> outputs,
              std::vector<CAnalogOutput*> analogOutputs, QWidget* parent = nullptr);
    /// Destroys the window and its timer; the points are left alone.
    ~IOMapPage() override;

    /// Adds the rows of the points that have none yet, then refreshes: however often it runs, each
    /// point has one row, and every row is refreshed. The facade runs it on every show.
    void loadRecords();
    /// Reads every point (one read each, on the calling thread); paints a lamp or sets a box only
    /// where the level changed, and in a row out of view when the row comes into view. Never writes.
    void updateIOStatus();
    /// @name Rows
    /// Append a point's row; a null point, or one that has a row already, gets none. The row shows
    /// the level at the next refresh.
    ///@{

    /// An input's row, with its lamp.
    void addDiRecord(CDigitInput* input);
    /// An output's row, with its check box: ticking or clearing it writes the output at once.
    void addDoRecord(CDigitOutput* output);
    ///@}
    /// Paints `label` as a round lamp of `size` pixels inside a one-pixel black border (the label
    /// gets the fixed size `size` + 2): `state` 0 red, any other value green. The label shows one of
    /// two images drawn once per size, so a change costs no style.
    void setLED(QLabel* label, int state, int size);
    /// For points about to be released (the facade's shutdown): lets go of every point. The rows
    /// stay, disabled, the timer stopped; nothing reads or writes a point any more.
    void detach();

protected:
    /// Brings the rows that a resized table brings into view up to date; the event goes on to
    /// QWidget::eventFilter, whose result it returns.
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
