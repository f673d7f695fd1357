#include "editor/TemplateDatabase.h"

#include "geodesy/legacy_survey/SetupFromHeaderList.h"
#include "surveydb/OlderVersionRead.h"
#include "surveydb/SurveyLog.h"

#include <cstring>

void TemplateDatabase::Clear()
{
    header.RemoveAll();
    history.Clear();
    systems.RemoveAll();
    objects.RemoveAll();
    observations.RemoveAll();
    nodes.RemoveAll();
    computations.RemoveAll();
    anchors.RemoveAll();
    monitors.RemoveAll();
    tides.Clear();
    databaseVersion.fill(0);
    std::memset(&geodeticSetup, 0, sizeof geodeticSetup);
    datumTrafo.Clear();
    datumTrafo.ResetRecords();
    m_hasSetup = false;
}

bool TemplateDatabase::Load(const std::string& path)
{
    Clear();
    CKVEDatabase database;
    if (!database.Load(path, false, 0, &header, &history, &systems, &objects, &observations, &nodes, Definitions(),
                       kReadAsCurrent))
        return false;
    // A template the upgrade cannot convert feeds no choice list.
    if (const std::string why = UnreadableVersionText(path, database.GetVersion()); !why.empty())
    {
        SurveyLog(1, SurveyLogLevel::Warning, why);
        Clear();
        return false;
    }
    // A template without geodetic records still feeds every choice list;
    // only the datum names fall back to their defaults.
    m_hasSetup = BuildSetupRecord(&geodeticSetup, &header, &systems, 0);
    if (m_hasSetup)
        datumTrafo.SetSetupRecord(&geodeticSetup, 0, kWgs84Side);
    else
        std::memset(&geodeticSetup, 0, sizeof geodeticSetup);
    return true;
}
