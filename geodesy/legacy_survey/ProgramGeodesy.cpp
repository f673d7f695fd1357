/*
 * Runs both start-up installers, the start count before the database upgrade.
 */
#include "geodesy/legacy_survey/ProgramGeodesy.h"

#include "geodesy/legacy_survey/Geo2StartCount.h"
#include "geodesy/legacy_survey/SurveyGeodesyWkt.h"

void InstallProgramGeodesy()
{
    InstallGeo2StartCount();
    InstallGeodesyWktUpgrade();
}
