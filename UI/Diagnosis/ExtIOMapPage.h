#pragma once

/// @file
/// The extended IO window that `OrvMotion::ShowExtIOMapPage` opens (the facade has no getter for
/// it): analog channels and multi-bit digital groups.

#include <QWidget>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "MotionFunction/OrvixExport.h"

class CAnalogInput;
class CAnalogOutput;
class CDigitInputS;
class CDigitOutputS;
class QCheckBox;
class QComboBox;
class QTimer;

namespace Ui {
class ExtIOMapPage;
}

/// The analog channels and the multi-bit digital groups, chosen by name: the analog row shows a
/// channel's value and writes a typed value to an output; the multi-bit row shows the eight low
/// bits of a group and writes the boxes to an output. A radio button per row switches between the
/// inputs and the outputs of its kind. Refreshed every 400 ms while shown (a timer on the GUI
/// thread; a hidden window reads nothing).
///
/// Writes happen only on the confirm buttons and only in output mode. The analog write takes a
/// whole number in -32768..32767 (any other text writes nothing and leaves a trace line); the
/// multi-bit write sets the eight low bits from the boxes and keeps the group's bits above them.
/// Failed reads show 0; failed writes are not reported (the next refresh shows the value read).
///
/// The facade creates it on the first `ShowExtIOMapPage` as a top-level window and never deletes it.
class ORVIX_API ExtIOMapPage : public QWidget {
    Q_OBJECT

public:
    /// Builds the window with empty name lists (loadRecords() fills them) and starts the timer.
    /// The points are not owned and must outlive the window (or detach() runs first). Of several
    /// points of one kind with the same name, the first is the one shown and written.
    /// @param multiBitInputs, multiBitOutputs the multi-bit digital groups.
    /// @param analogInputs, analogOutputs the analog channels.
    /// @param parent Qt parent; none makes it a top-level window.
    ExtIOMapPage(const std::vector<CDigitInputS*>& multiBitInputs,
                 const std::vector<CDigitOutputS*>& multiBitOutputs,
                 const std::vector<CAnalogInput*>& analogInputs,
                 const std::vector<CAnalogOutput*>& analogOutputs, QWidget* parent = nullptr);
    /// Destroys the window and its timer; the points are left alone.
    ~ExtIOMapPage() override;

    /// Lists the names of the mode each row shows (inputs or outputs), keeping the selection, then
    /// refreshes. However often it runs, each name stands once. The facade runs it on every show.
    void loadRecords();
    /// Reads the selected points (at most one analog and one multi-bit read) and shows their
    /// values; a failed read, or no point of the selected name, shows 0. Never writes.
    void updateIOStatus();
    /// For points about to be released (the facade's shutdown): lets go of every point. The window
    /// stays, disabled, the timer stopped; nothing reads or writes a point any more.
    void detach();

private:
    enum NameKey { InputNames = 0, OutputNames = 1 };

    // Sets the row's mode from its radio button; a change of mode lists the other kind's names.
    void syncAnalogMode();
    void syncMultiBitMode();
    // Lists the names of the row's mode and selects the point named.
    void listAnalogNames();
    void listMultiBitNames();
    // Looks the name selected up among the points of the row's mode, once per change, so that a
    // refresh costs little more than its reads.
    void selectAnalog();
    void selectMultiBit();
    // Puts names into the list unless it holds exactly them already; the selected name stays
    // selected when it is among them.
    static void fillNames(QComboBox* pCombo, const std::vector<std::string>& vecNames);
    void writeAnalog();
    void writeMultiBit();

    std::unique_ptr<Ui::ExtIOMapPage> ui;
    std::unordered_map<std::string, CAnalogOutput*> m_mapAnalogOutputs;
    std::unordered_map<std::string, CAnalogInput*> m_mapAnalogInputs;
    std::unordered_map<std::string, CDigitInputS*> m_mapMultiBitInputs;
    std::unordered_map<std::string, CDigitOutputS*> m_mapMultiBitOutputs;
    std::unordered_map<int, std::vector<std::string>> m_mapAnalogNames;    // by NameKey, no repeats
    std::unordered_map<int, std::vector<std::string>> m_mapMultiBitNames;  // by NameKey, no repeats
    bool m_bAnalogOutputMode = false;
    bool m_bMultiBitOutputMode = false;
    // The point each row reads and writes: at most one of a pair, of the row's mode; none when
    // nothing of that kind carries the selected name.
    CAnalogInput* m_pAnalogInput = nullptr;
    CAnalogOutput* m_pAnalogOutput = nullptr;
    CDigitInputS* m_pMultiBitInput = nullptr;
    CDigitOutputS* m_pMultiBitOutput = nullptr;
    QCheckBox* m_pBits[8] = {};
    QTimer* m_pTimer = nullptr;
};
