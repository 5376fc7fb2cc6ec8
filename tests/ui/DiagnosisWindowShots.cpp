// Shows the axis table, the coordinate-system test window and the two IO windows on the sample
// configuration (examples/config/*.sql) and saves a PNG of each into the folder given as the first
// argument; the second names the folder of the sample scripts. The axes and points are fakes on
// a simulated card, so that the windows show live values. Run by scripts/screenshots.sh under
// Xvfb, so the picture is what a person would see.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "DB/CAxisConfigurationDB.h"
#include "DB/CCrdConfigurationDB.h"
#include "DB/CIOConfigurationDB.h"
#include "UI/Diagnosis/AxesMapPage.h"
#include "UI/Diagnosis/CoordTest.h"
#include "UI/Diagnosis/ExtIOMapPage.h"
#include "UI/Diagnosis/IOMapPage.h"
#include "platform/clock/Clock.h"
#include "tests/support/fakes/FakeAxis.h"
#include "tests/support/fakes/FakeCoord.h"
#include "tests/support/fakes/FakeIO.h"
#include "tests/ui/WindowGrab.h"

namespace {

using namespace orv::fake;

bool runScript(const std::string& strDb, const std::string& strScript) {
    std::ifstream in(strScript);
    std::stringstream text;
    text << in.rdbuf();
    sqlite3* pDb = nullptr;
    bool bOk = in && sqlite3_open(strDb.c_str(), &pDb) == SQLITE_OK &&
               sqlite3_exec(pDb, text.str().c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(pDb);
    if (!bOk) std::fprintf(stderr, "cannot build %s from %s\n", strDb.c_str(), strScript.c_str());
    return bOk;
}

// The objects the facade would build from the sample records, on fakes.
struct Machine {
    std::vector<ServoAxisData> servoRecords;
    std::vector<StepAxisData> stepperRecords;
    std::vector<ForcerAxisData> forcerRecords;
    std::vector<std::unique_ptr<FakeAxis>> axes;
    std::vector<std::unique_ptr<FakeCoord>> coords;
    std::shared_ptr<FakeIOCard> card = std::make_shared<FakeIOCard>(std::make_shared<CallJournal>());
    std::vector<std::unique_ptr<CDigitInput>> inputs;
    std::vector<std::unique_ptr<CDigitOutput>> outputs;
    std::vector<std::unique_ptr<CDigitInputS>> groupInputs;
    std::vector<std::unique_ptr<CDigitOutputS>> groupOutputs;
    std::vector<std::unique_ptr<CAnalogInput>> analogInputs;
    std::vector<std::unique_ptr<CAnalogOutput>> analogOutputs;
};

template <class Base = void, class T>
auto raw(const std::vector<std::unique_ptr<T>>& owned) {
    using Pointer = std::conditional_t<std::is_void_v<Base>, T, Base>*;
    std::vector<Pointer> vec;
    for (const auto& p : owned) vec.push_back(p.get());
    return vec;
}

bool build(Machine& m, const std::string& strDbFolder) {
    CAxisConfigurationDB& axisDb = CAxisConfigurationDB::GetInstance();
    CIOConfigurationDB& ioDb = CIOConfigurationDB::GetInstance();
    CCrdConfigurationDB& crdDb = CCrdConfigurationDB::GetInstance();
    std::vector<DIOData> dio;
    std::vector<AIOData> aio;
    std::vector<CoordData> crd;
    if (!axisDb.Open(strDbFolder + "/AxisConfiguration.db") || !axisDb.GetAllServoAxes(m.servoRecords) ||
        !axisDb.GetAllStepperAxes(m.stepperRecords) || !axisDb.GetAllForcerAxes(m.forcerRecords) ||
        !ioDb.Open(strDbFolder + "/IOConfiguration.db") || !ioDb.GetAllDIO(dio) || !ioDb.GetAllAIO(aio) ||
        !crdDb.Open(strDbFolder + "/CrdConfiguration.db") || !crdDb.GetAllCoord(crd)) {
        std::fprintf(stderr, "cannot read the sample configuration\n");
        return false;
    }
    std::map<std::string, OrvAxis*> byName;
    auto addAxis = [&](AxisData& record) {
        m.axes.push_back(std::make_unique<FakeAxis>());
        m.axes.back()->Init(&record, nullptr);
        byName.emplace(record.Name, m.axes.back().get());
    };
    for (auto& record : m.servoRecords) addAxis(record);
    for (auto& record : m.stepperRecords) addAxis(record);
    for (auto& record : m.forcerRecords) addAxis(record);
    for (const CoordData& record : crd) {
        m.coords.push_back(std::make_unique<FakeCoord>());
        m.coords.back()->SetCoordData(record);
        for (int k = 0; k < 4; ++k) {
            const auto it = byName.find(record.AxisName[k]);
            m.coords.back()->SetAxis(k, it == byName.end() ? nullptr : it->second);
        }
        m.coords.back()->InitCoord(nullptr);
    }
    // One simulated card for every point: the windows show the records and live levels.
    for (const DIOData& record : dio) {
        if (record.IOLength > 1 && record.DIOrDO) {
            m.groupInputs.push_back(std::make_unique<FakeDigitInputS>(m.card));
            m.groupInputs.back()->SetIOData(record);
        } else if (record.IOLength > 1) {
            m.groupOutputs.push_back(std::make_unique<FakeDigitOutputS>(m.card));
            m.groupOutputs.back()->SetIOData(record);
        } else if (record.DIOrDO) {
            m.inputs.push_back(std::make_unique<FakeDigitInput>(m.card));
            m.inputs.back()->SetIOData(record);
        } else {
            m.outputs.push_back(std::make_unique<FakeDigitOutput>(m.card));
            m.outputs.back()->SetIOData(record);
        }
    }
    for (const AIOData& record : aio) {
        if (record.AIOrAO) {
            m.analogInputs.push_back(std::make_unique<FakeAnalogInput>(m.card));
            m.analogInputs.back()->SetIOData(record);
            m.card->SetAnalogIn(record.IOIndexInCard,
                                1000.0 + 111.0 * static_cast<double>(m.analogInputs.size()));
        } else {
            m.analogOutputs.push_back(std::make_unique<FakeAnalogOutput>(m.card));
            m.analogOutputs.back()->SetIOData(record);
        }
    }
    m.card->SetInputWord(0, 0x0000A5);
    m.card->SetOutputWord(0, 0x000305);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <output folder> <folder of the sample .sql scripts>\n", argv[0]);
        return 2;
    }
    const QString strFolder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const std::string strScripts = argv[2];

    QTemporaryDir dbDir;
    if (!dbDir.isValid()) return 1;
    const std::string strDb = dbDir.path().toStdString();
    for (const char* pszName : {"AxisConfiguration", "IOConfiguration", "CrdConfiguration"}) {
        if (!runScript(strDb + "/" + pszName + ".db", strScripts + "/" + pszName + ".sql")) return 1;
    }

    orv::ScopedVirtualClock clock;
    Machine m;
    if (!build(m, strDb)) return 1;

    AxesMapPage axesPage(raw<OrvAxis>(m.axes));
    axesPage.loadAxes();
    axesPage.showNormal();

    std::map<std::string, ICoord*> mapCoords;
    for (const auto& pCoord : m.coords) mapCoords.emplace(pCoord->GetCoordData().CoordName, pCoord.get());
    CoordTest coordPage(mapCoords);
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
    extPage.findChild<QRadioButton*>("DISwBtn")->click();  // the output groups, and their bits
    extPage.showNormal();

    int nRet = 1;
    // After a refresh tick of the IO windows.
    QTimer::singleShot(600, &app, [&] {
        const bool bOk = saveWindowPng(axesPage, strFolder, QStringLiteral("AxesMapPage.png")) &&
                         saveWindowPng(coordPage, strFolder, QStringLiteral("CoordTest.png")) &&
                         saveWindowPng(ioPage, strFolder, QStringLiteral("IOMapPage.png")) &&
                         saveWindowPng(extPage, strFolder, QStringLiteral("ExtIOMapPage.png"));
        nRet = bOk ? 0 : 1;
        app.quit();
    });
    app.exec();
    return nRet;
}
