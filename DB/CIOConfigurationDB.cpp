#include "DB/CIOConfigurationDB.h"

#include "DB/ColumnAccess.h"
#include "DB/ConfigTrace.h"
#include "DB/SQLiteWrapper.h"

namespace {

// The columns that DigitIO and AnaIO share, in reading order.
template <class R, class F>
void ioColumns(R& r, F& f) {
    // Instantiated for DIOData and AIOData, so both must have fields of these names. A column
    // added here is asked for in both tables; one that only a single table has belongs in that
    // reader's own lambda.
    f("ID", r.ID);
    f("Name", r.Name);
    f("CardType", r.CardType);
    f("CardIndex", r.CardIndex);
    f("IOIndexInCard", r.IOIndexInCard);
    f("SlaveIndex", r.SlaveIndex);
    f("Port", r.Port);
    f("ReverseBit", r.ReverseBit);
    f("External", r.External);
}

}  // namespace

CIOConfigurationDB& CIOConfigurationDB::GetInstance() {
    static CIOConfigurationDB instance;
    return instance;
}

CIOConfigurationDB::CIOConfigurationDB() = default;

CIOConfigurationDB::~CIOConfigurationDB() = default;

bool CIOConfigurationDB::GetAllDIO(std::vector<DIOData>& out) {
    return orvcfg::readTable(*m_pDB, {FileName(), "DigitIO"}, "SELECT * FROM DigitIO WHERE 1 = 1",
                             [&](CSQLiteQuery& query, orvcfg::TableTrace& table) {
                                 orvcfg::readRows<DIOData>(
                                     query, table,
                                     [](auto& r, auto& f) {
                                         ioColumns(r, f);
                                         f("DIOrDO", r.DIOrDO);
                                         f("IOLength", r.IOLength);
                                     },
                                     [&](DIOData&& record) { out.push_back(std::move(record)); });
                             });
}

bool CIOConfigurationDB::GetAllAIO(std::vector<AIOData>& out) {
    return orvcfg::readTable(*m_pDB, {FileName(), "AnaIO"}, "SELECT * FROM AnaIO WHERE 1 = 1",
                             [&](CSQLiteQuery& query, orvcfg::TableTrace& table) {
                                 orvcfg::readRows<AIOData>(
                                     query, table,
                                     [](auto& r, auto& f) {
                                         ioColumns(r, f);
                                         f("AIOrAO", r.AIOrAO);
                                     },
                                     [&](AIOData&& record) {
                                         out.push_back(std::move(record));
                                         qCDebug(lcOrvixConfig) << QStringLiteral("tehe Port is :") +
                                                                       QString::number(out.back().Port);
                                     });
                             });
}

bool CIOConfigurationDB::UpdateAllDIO(std::vector<DIOData>&) {
    return false;
}
bool CIOConfigurationDB::UpdateAllAIO(std::vector<AIOData>&) {
    return false;
}
bool CIOConfigurationDB::GetDIO(int, DIOData&) {
    return false;
}
bool CIOConfigurationDB::InsertDIO(DIOData&) {
    return false;
}
bool CIOConfigurationDB::UpdateDIO(DIOData&) {
    return false;
}
bool CIOConfigurationDB::GetAIO(int, AIOData&) {
    return false;
}
bool CIOConfigurationDB::InsertAIO(AIOData&) {
    return false;
}
bool CIOConfigurationDB::UpdateAIO(AIOData&) {
    return false;
}
