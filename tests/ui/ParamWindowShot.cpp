// Shows the parameter window on the sample axis configuration at the size its form gives, with
// the page of a servo, a stepper and a forcer axis open in turn, and saves a PNG of each into the
// folder given as the first argument (AxesParamPage.png, -stepper.png, -forcer.png). Run by
// scripts/screenshots.sh under Xvfb, so the picture is what a person would see.

#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DB/AxisData.h"
#include "DB/CAxisConfiguration.h"
#include "UI/Param/AxesParamPage.h"
#include "tests/support/fakes/FakeAxis.h"
#include "tests/ui/WindowGrab.h"

namespace {

bool makeSampleDatabase() {
    QFile schema(QStringLiteral(ORVIX_SOURCE_DIR "/DB/schema/AxisConfiguration.sql"));
    QFile script(QStringLiteral(ORVIX_SOURCE_DIR "/examples/config/AxisConfiguration.sql"));
    if (!schema.open(QIODevice::ReadOnly) || !script.open(QIODevice::ReadOnly) ||
        !QDir().mkpath(QStringLiteral("D:/Config/db")))
        return false;
    const QByteArray sql = schema.readAll() + script.readAll();
    sqlite3* pDb = nullptr;
    bool bOk = sqlite3_open("D:/Config/db/AxisConfiguration.db", &pDb) == SQLITE_OK &&
               sqlite3_exec(pDb, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(pDb);
    return bOk;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        (void)std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString strFolder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();

    // The configuration path is relative on Linux: a fresh working directory holds it.
    QTemporaryDir workDir;
    if (!workDir.isValid() || !QDir::setCurrent(workDir.path()) || !makeSampleDatabase()) {
        (void)std::fprintf(stderr, "cannot build the sample axis database\n");
        return 1;
    }
    CAxisConfiguration& cache = CAxisConfiguration::GetInstance();
    if (!cache.Load()) {
        (void)std::fprintf(stderr, "cannot load the sample axis database\n");
        return 1;
    }

    // As the facade builds them: servo, stepper and forcer axes, each in record order.
    std::vector<ServoAxisData> servos = cache.GetServoAxes();
    std::vector<StepAxisData> steppers = cache.GetStepperAxes();
    std::vector<ForcerAxisData> forcers = cache.GetForcerAxes();
    if (servos.empty()) {
        (void)std::fprintf(stderr, "the sample has no servo axis\n");
        return 1;
    }
    servos[0].Name = "X轴 龙门左";
    std::vector<std::unique_ptr<orv::fake::FakeAxis>> axes;
    std::vector<OrvAxis*> axisList;
    const auto bind = [&](AxisData& record) {
        axes.push_back(std::make_unique<orv::fake::FakeAxis>());
        axes.back()->Init(&record, nullptr);
        axisList.push_back(axes.back().get());
    };
    for (auto& record : servos) bind(record);
    for (auto& record : steppers) bind(record);
    for (auto& record : forcers) bind(record);

    if (steppers.empty() || forcers.empty()) {
        (void)std::fprintf(stderr, "the sample has no stepper or no forcer axis\n");
        return 1;
    }
    const struct {
        std::string strAxis;
        QString strFile;
    } shots[] = {{servos[0].Name, QStringLiteral("AxesParamPage.png")},
                 {steppers[0].Name, QStringLiteral("AxesParamPage-stepper.png")},
                 {forcers[0].Name, QStringLiteral("AxesParamPage-forcer.png")}};

    AxesParamPage window(axisList);
    // As the facade opens it: shown at the form's size, then filled.
    window.showNormal();
    window.loadAxes();
    auto* pTree = window.findChild<QTreeWidget*>(QStringLiteral("treeWidgetAxis"));
    pTree->expandAll();
    size_t nShot = 0;
    int nRet = 1;
    // Clicks the next axis's row, lets the window draw, saves it; quits after the last.
    std::function<void()> shootNext = [&] {
        if (nShot == std::size(shots)) {
            nRet = 0;
            app.quit();
            return;
        }
        const auto rows = pTree->findItems(QString::fromStdString(shots[nShot].strAxis),
                                           Qt::MatchExactly | Qt::MatchRecursive);
        if (rows.isEmpty()) {
            (void)std::fprintf(stderr, "the axis %s is not listed\n", shots[nShot].strAxis.c_str());
            app.quit();
            return;
        }
        pTree->setCurrentItem(rows.first());
        window.onTreeItemClicked(rows.first());
        QTimer::singleShot(400, &app, [&] {
            if (!saveWindowPng(window, strFolder, shots[nShot].strFile)) {
                app.quit();
                return;
            }
            ++nShot;
            shootNext();
        });
    };
    shootNext();
    app.exec();
    return nRet;
}
