#include "DB/CCrdConfigurationDB.h"

#include "DB/ColumnAccess.h"
#include "DB/SQLiteWrapper.h"

CCrdConfigurationDB& CCrdConfigurationDB::GetInstance() {
    static CCrdConfigurationDB instance;
    return instance;
}

CCrdConfigurationDB::CCrdConfigurationDB() = default;

CCrdConfigurationDB::~CCrdConfigurationDB() = default;

bool CCrdConfigurationDB::GetAllCoord(std::vector<CoordData>& out) {
    return orvcfg::readTable(*m_pDB, {FileName(), "Coord"}, "SELECT * FROM Coord WHERE 1 = 1",
                             [&](CSQLiteQuery& query, orvcfg::TableTrace& table) {
                                 orvcfg::readRows<CoordData>(
                                     query, table,
                                     [](auto& r, auto& f) {
                                         f("CoordNo", r.CoordNo);
                                         f("CoordName", r.CoordName);
                                         f("CardType", r.CardType);
                                         f("CardIndex", r.CardIndex);
                                         f("Axis1Name", r.AxisName[0]);
                                         f("Axis2Name", r.AxisName[1]);
                                         f("Axis3Name", r.AxisName[2]);
                                         f("Axis4Name", r.AxisName[3]);
                                         f("MaxCoordVel", r.MaxCoordVel);
                                         f("MaxCoordAcc", r.MaxCoordAcc);
                                         f("AxisLimitMode", r.AxisLimitMode);
                                         f("JerkCoef", r.JerkCoef);
                                         f("JerkTime", r.JerkTime);
                                         f("RadiusRatio", r.RadiusRatio);
                                         f("LookAheadTime", r.LookAheadTime);
                                     },
                                     [&](CoordData&& record) { out.push_back(std::move(record)); });
                             });
}

bool CCrdConfigurationDB::UpdateAllCoord(std::vector<CoordData>&) {
    return false;
}
bool CCrdConfigurationDB::GetCoord(int, CoordData&) {
    return false;
}
bool CCrdConfigurationDB::InsertCoord(CoordData&) {
    return false;
}
bool CCrdConfigurationDB::UpdateCoord(CoordData&) {
    return false;
}
