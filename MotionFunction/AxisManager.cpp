/*
 * Looks up axes by name and turns the integer codes their calls return into Response records. Each
 * query finds the axis, calls it, then passes the code through Report, which fills the caller's
 * record. InitManager has to run first, since lookups search the map it stores.
 */
#include "MotionFunction/AxisManager.h"

#include "MotionFunction/OrvAxis.h"
#include "MotionFunction/ResultCodes.h"

namespace {

constexpr uint32_t kStatusFailed = 2;
const char* const kFailBecause = " Fail because: ";

// Status becomes 2 on failure only; on success it keeps what the record held.
void Report(Response& response, const char* szOperation, int nCode, OrvAxis* pAxis) {
    if (nCode != 0) response.Status = kStatusFailed;
    // A negative code wraps in the cast: -1 is stored as 4294967295.
    response.ErrorCode = static_cast<uint32_t>(nCode);
    response.Message = std::string(szOperation) + kFailBecause;
    // With no axis there is no object to supply alarm text, so the message ends after the prefix.
    if (pAxis != nullptr) response.Message += pAxis->GetAlarmText(nCode);
}

}  // namespace

Response AxisManager::InitManager(const std::map<std::string, OrvAxis*>& axes,
                                  const std::map<std::string, ICoord*>& coords) {
    // Assignment replaces the earlier maps; a second call does not merge.
    m_mapAxes = axes;
    m_mapCoords = coords;
    return Response();
}

OrvAxis* AxisManager::FindAxis(const std::string& name) const {
    const auto it = m_mapAxes.find(name);
    // Null covers both an unknown name and a name stored with a null pointer.
    return it != m_mapAxes.end() ? it->second : nullptr;
}

Response AxisManager::GetAxisStatus(std::string name, AxisStatus& status) {
    Response response;
    OrvAxis* pAxis = FindAxis(name);
    // If the axis is not found, status is left untouched.
    const int nCode = pAxis != nullptr ? pAxis->GetAxisStatus(status) : ErrGeneric;
    Report(response, "GetAxisStatus", nCode, pAxis);
    return response;
}

// The member pointer selects which reading to take, so the getters below share one lookup and
// error path.
double AxisManager::QueryValue(const std::string& name, const char* szOperation,
                               int (OrvAxis::*read)(double&), Response& response) const {
    OrvAxis* pAxis = FindAxis(name);
    double dValue = 0.0;
    const int nCode = pAxis != nullptr ? (pAxis->*read)(dValue) : ErrGeneric;
    Report(response, szOperation, nCode, pAxis);
    // A failed read gives 0.0, which can also be a genuine reading; ErrorCode tells them apart.
    return nCode == 0 ? dValue : 0.0;
}

double AxisManager::GetAxisCurPos(std::string name, Response& response) {
    return QueryValue(name, "GetAxisCurPos", &OrvAxis::GetEncPos, response);
}

double AxisManager::GetAxisCurVel(std::string name, Response& response) {
    return QueryValue(name, "GetAxisCurVel", &OrvAxis::GetEncVel, response);
}

double AxisManager::GetAxisCurAcc(std::string name, Response& response) {
    return QueryValue(name, "GetAxisCurAcc", &OrvAxis::GetEncAcc, response);
}
