// Shows the axis table, the bare axis page, the coordinate-system test window and the two IO
// windows on the sample configuration (examples/config/*.sql), each at the size its form gives
// (the facade shows them so), and saves a PNG of each
// into the folder given as the first argument; the second names the folder of the sample scripts.
// The axes and points are fakes on a simulated card, so that the windows show live values. Run by
// scripts/screenshots.sh under Xvfb, so the picture is what a person would see.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <string>

#include "UI/Diagnosis/AxesMapPage.h"
#include "UI/Diagnosis/AxisPage.h"
#include "UI/Diagnosis/CoordTest.h"
#include "UI/Diagnosis/ExtIOMapPage.h"
#include "UI/Diagnosis/IOMapPage.h"
#include "platform/clock/Clock.h"
#include "tests/ui/SampleMachine.h"
#include "tests/ui/WindowGrab.h"

using orvtest::raw;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        (void)std::fprintf(stderr, "usage: %s <output folder> <folder of the sample .sql scripts>\n",
                           argv[0]);
        return 2;
    }
    const QString strFolder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const std::string strScripts = argv[2];

    QTemporaryDir dbDir;
    if (!dbDir.isValid()) return 1;
    orv::ScopedVirtualClock clock;
    orvtest::SampleMachine m;
    if (!orvtest::buildSampleMachine(m, strScripts, dbDir.path().toStdString())) return 1;

    AxesMapPage axesPage(raw<OrvAxis>(m.axes));
    axesPage.loadAxes();
    axesPage.showNormal();

    AxisPage barePage;
    barePage.showNormal();

    CoordTest coordPage(m.coordMap());
    coordPage.initParams();
    coordPage.showNormal();
    coordPage.findChild<QLineEdit*>("LnXYG0X")->setText("10");
    coordPage.findChild<QLineEdit*>("LnXYG0Y")->setText("-5");
    coordPage.findChild<QLineEdit*>("LnXYZG0Z")->setText("2.5");

    IOMapPage ioPage(raw(m.inputs), raw(m.outputs), raw(m.analogOutputs));
    ioPage.loadRecords();
    ioPage.showNormal();

    ExtIOMapPage extPage(raw(m.groupInputs), raw(m.groupOutputs), raw(m.analogInputs), raw(m.analogOutputs));
    extPage.loadRecords();
    extPage.findChild<QComboBox*>("AISelect")->setCurrentIndex(1);
    extPage.showNormal();
    // As an operator gets there: the window opens in input mode and is laid out; then the output
    // groups are chosen, with the longest name, which shows whether the list is wide enough.
    QTimer::singleShot(200, &app, [&] {
        extPage.findChild<QRadioButton*>("DISwBtn")->click();
        auto* pGroups = extPage.findChild<QComboBox*>("SelectDigitS");
        int nLongest = 0;
        for (int i = 1; i < pGroups->count(); ++i) {
            if (pGroups->itemText(i).size() > pGroups->itemText(nLongest).size()) nLongest = i;
        }
        pGroups->setCurrentIndex(nLongest);
    });

    int nRet = 1;
    // After a refresh tick of the IO windows.
    QTimer::singleShot(600, &app, [&] {
        const bool bOk = saveWindowPng(axesPage, strFolder, QStringLiteral("AxesMapPage.png")) &&
                         saveWindowPng(barePage, strFolder, QStringLiteral("AxisPage.png")) &&
                         saveWindowPng(coordPage, strFolder, QStringLiteral("CoordTest.png")) &&
                         saveWindowPng(ioPage, strFolder, QStringLiteral("IOMapPage.png")) &&
                         saveWindowPng(extPage, strFolder, QStringLiteral("ExtIOMapPage.png"));
        nRet = bOk ? 0 : 1;
        app.quit();
    });
    app.exec();
    return nRet;
}
