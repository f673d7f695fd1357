#!/usr/bin/env bash
# The full run of the export's survey geodesy check: every projected CRS of
# the generated EPSG dataset with a Helmert shift to WGS 84 in PROJ, written
# as a survey database's geodetic records, exported by tarnik and compared
# with pyproj; then every CRS whose grid unit is not the metre, with GNSS
# heights from 0 to 2000 m, those without a shift included; then the NTv2
# survey in every survey unit with points inside and outside its grid
# (outside: no data, the run's message and status one), surveys on each
# side of the antimeridian, and chart heights across it. Prints the figures
# (CRSs exported, off PROJ, rotating ones tolerated; the CRSs PROJ could not
# compute, by code), each test's verdict, and ends non-zero when a CRS
# or a case is off.
#   scripts/check-survey-geodesy.sh [build folder, default build-release]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-release}
KVE_SURVEY_GEODESY_EVERY=1 KVE_SURVEY_GEODESY_NON_METRE_EVERY=1 "$BUILD/programs/export/kve_export_tests" \
  --gtest_filter='SurveyGeodesyExport.DatasetCrssPrintProjsValues:SurveyGeodesyExport.NonMetreCrssWithHeightsPrintProjsValues:SurveyGeodesyExport.AnNTv2ShiftRunsItsWayInEverySurveyUnitAndNotBeyondItsGrid:SurveyGeodesyExport.SurveysAcrossTheAntimeridianPrintProjsValues:CommandLineGeoid.AGeoidRoundTheEarthGivesChartHeightsAcrossTheAntimeridian'
