// Shows the windows on simulated axes and saves a PNG of each into the folder given as the first
// argument. Run by scripts/screenshots.sh under Xvfb, so the picture is what a person would see.

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <fstream>

#include "DB/AxisData.h"
#include "MotionFunction/GTS/GTSAxis.h"
#include "MotionFunction/GTS/GTSCard.h"
#include "UI/Diagnosis/AxisTestPage.h"
#include "platform/gts/GtsSimControl.h"
#include "tests/ui/WindowGrab.h"

namespace {

ServoAxisData makeGtsRecord() {
    ServoAxisData record;
    record.ID = 1;
    record.Name = "X轴 龙门左";
    record.CardType = 0;
    record.AxisType = 0;
    record.PositionTolerance = 2.0;
    record.NegCmdLimit = -100000.0;
    record.PosCmdLimit = 100000.0;
    record.MaximumVelocity = 1234.56;
    record.MaximumAcceleration = 1e6;
    return record;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString strFolder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();

    // The simulated card reads its configuration file from the working directory.
    QTemporaryDir workDir;
    if (!workDir.isValid() || !QDir::setCurrent(workDir.path())) return 1;
    orv::gtssim::reset();
    orv::gtssim::installCard(0);
    std::ofstream("GTSCard0.cfg") << "axis 1-8\n";
    CGTSCard card(0);
    if (!card.Open()) return 1;

    ServoAxisData record = makeGtsRecord();
    GTSAxis axis;
    if (axis.Init(&record, nullptr) != 0) return 1;
    axis.SetTargetVel(20000.0);
    axis.MoveAbs(-2468.0, 5000.0);

    AxisTestPage page(&axis);
    page.initPage();
    page.show();

    int nRet = 1;
    // A few refreshes first: the window paints its status from the timer. Then a position with
    // more digits than the display's eight, which must show whole.
    QTimer::singleShot(400, &app, [&] {
        if (!saveWindowPng(page, strFolder, QStringLiteral("AxisTestPage.png"))) return app.exit(1);
        axis.SetEncPos(-1234567.0);
        QTimer::singleShot(200, &app, [&] {
            nRet = saveWindowPng(page, strFolder, QStringLiteral("AxisTestPage-long-position.png")) ? 0 : 1;
            app.quit();
        });
    });
    app.exec();
    return nRet;
}
