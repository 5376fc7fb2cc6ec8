/*
 * Builds the sample machine in two stages: SQL scripts fill three SQLite files, then the records
 * read back from them become fake axes, coordinate systems and IO points. Axes are made before the
 * coordinate systems, which look them up by name, and the card before the points constructed on
 * it. A failed script or read returns false before the first of these objects is made.
 */
#include "tests/ui/SampleMachine.h"

#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "DB/CAxisConfigurationDB.h"
#include "DB/CCrdConfigurationDB.h"
#include "DB/CIOConfigurationDB.h"

namespace orvtest {

namespace {

using namespace orv::fake;

// Runs a whole script file in one call. A script that can't be opened fails at the stream test,
// before SQLite would create the database file; an empty one succeeds.
bool runScript(const std::string& strDb, const std::string& strScript) {
    std::ifstream in(strScript);
    std::stringstream text;
    text << in.rdbuf();
    sqlite3* pDb = nullptr;
    const bool bOk = in && sqlite3_open(strDb.c_str(), &pDb) == SQLITE_OK &&
                     sqlite3_exec(pDb, text.str().c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Needed after a failed open too, since SQLite usually still hands back a handle; closing a
    // null one does nothing.
    sqlite3_close(pDb);
    if (!bOk) (void)std::fprintf(stderr, "cannot build %s from %s\n", strDb.c_str(), strScript.c_str());
    return bOk;
}

}  // namespace

// The pointers are borrowed from coords. When two coordinate systems share a name, emplace keeps
// the first.
std::map<std::string, ICoord*> SampleMachine::coordMap() const {
    std::map<std::string, ICoord*> mapCoords;
    for (const auto& pCoord : coords) mapCoords.emplace(pCoord->GetCoordData().CoordName, pCoord.get());
    return mapCoords;
}

bool buildSampleMachine(SampleMachine& m, const std::string& strScriptsFolder,
                        const std::string& strDbFolder) {
    for (const char* pszName : {"AxisConfiguration", "IOConfiguration", "CrdConfiguration"}) {
        const std::string strDb = strDbFolder + "/" + pszName + ".db";
        // The schema goes first, so that the sample rows find their tables.
        if (!runScript(strDb, std::string(ORVIX_SCHEMA_DIR) + "/" + pszName + ".sql") ||
            !runScript(strDb, strScriptsFolder + "/" + pszName + ".sql"))
            return false;
    }
    CAxisConfigurationDB& axisDb = CAxisConfigurationDB::GetInstance();
    CIOConfigurationDB& ioDb = CIOConfigurationDB::GetInstance();
    CCrdConfigurationDB& crdDb = CCrdConfigurationDB::GetInstance();
    std::vector<DIOData> dio;
    std::vector<AIOData> aio;
    std::vector<CoordData> crd;
    // The chain stops at the first failure, so no table is read from a database that did not open.
    if (!axisDb.Open(strDbFolder + "/AxisConfiguration.db") || !axisDb.GetAllServoAxes(m.servoRecords) ||
        !axisDb.GetAllStepperAxes(m.stepperRecords) || !axisDb.GetAllForcerAxes(m.forcerRecords) ||
        !ioDb.Open(strDbFolder + "/IOConfiguration.db") || !ioDb.GetAllDIO(dio) || !ioDb.GetAllAIO(aio) ||
        !crdDb.Open(strDbFolder + "/CrdConfiguration.db") || !crdDb.GetAllCoord(crd)) {
        (void)std::fprintf(stderr, "cannot read the sample configuration\n");
        return false;
    }
    std::map<std::string, OrvAxis*> byName;
    auto addAxis = [&](AxisData& record) {
        m.axes.push_back(std::make_unique<FakeAxis>());
        // The axis gets the address of the element inside m's vector, so the loops below go by
        // reference and those vectors must not grow afterwards.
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
            // A slot whose name matches no axis gets a null pointer.
            const auto it = byName.find(record.AxisName[k]);
            m.coords.back()->SetAxis(k, it == byName.end() ? nullptr : it->second);
        }
        m.coords.back()->InitCoord(nullptr);
    }
    m.card = std::make_shared<FakeIOCard>(std::make_shared<CallJournal>());
    for (const DIOData& record : dio) {
        // A length of 8 makes one group point, a length of 1 or less a single one; DIOrDO picks
        // input over output.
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
            // The size already counts this input, so the first reads 1111.0 and the second 1222.0,
            // which tells them apart.
            m.card->SetAnalogIn(record.IOIndexInCard,
                                1000.0 + 111.0 * static_cast<double>(m.analogInputs.size()));
        } else {
            m.analogOutputs.push_back(std::make_unique<FakeAnalogOutput>(m.card));
            m.analogOutputs.back()->SetIOData(record);
        }
    }
    // 0xA5 sets bits 0, 2, 5 and 7, a mix of on and off inputs.
    m.card->SetInputWord(0, 0x0000A5);
    m.card->SetOutputWord(0, 0x000305);
    return true;
}

}  // namespace orvtest
