#pragma once

#include "DB/AxisData.h"
#include "DB/ConfigData.h"

#include <map>
#include <string>
#include <vector>

class CAxisConfigurationDB;

// Process-wide cache of the axis configuration database "D:/Config/db/AxisConfiguration.db":
// loads every axis table and the card list in one call and hands out copies.
class CAxisConfiguration {
public:
    static CAxisConfiguration& GetInstance();

    CAxisConfiguration();
    ~CAxisConfiguration();
    CAxisConfiguration(const CAxisConfiguration&) = delete;
    CAxisConfiguration& operator=(const CAxisConfiguration&) = delete;

    // Closes and reopens the file and reads it again. A file that cannot be opened gives false
    // and keeps the records of the last load; a failing table gives false with what was read
    // before it.
    bool Load();
    // Writes HeadType and ModuleType of every cached record back to its table.
    bool Save();
    void Close();

    std::vector<ServoAxisData> GetServoAxes() const { return m_vServoAxes; }
    std::vector<ForcerAxisData> GetForcerAxes() const { return m_vForcerAxes; }
    std::vector<StepAxisData> GetStepperAxes() const { return m_vStepperAxes; }

    // Highest CardIndex among the records of that card type, plus 1; 0 for none or for a type
    // outside 0 to 3.
    int GetCardNum(int cardType) const;
    // Address and port of each ACS controller (card type 3) by CardIndex; the first record of a
    // controller decides.
    std::map<int, ACSFeature> GetACSFeatures() const;

private:
    bool m_bLoaded;  // the destructor closes the database
    CAxisConfigurationDB* m_pDB;
    std::string m_strPath;
    std::vector<ServoAxisData> m_vServoAxes;
    std::vector<ForcerAxisData> m_vForcerAxes;
    std::vector<StepAxisData> m_vStepperAxes;
    std::vector<CardData> m_vCards;  // kept, read by nothing
};
