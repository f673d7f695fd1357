#pragma once
// Every list a survey database holds, owned together: for the work that
// must carry each block through (an upgrade rewrites all of them in their
// current form) and for checking that each one makes the round trip.
#include "session/AdcpRecords.h"
#include "session/CTideSettingsContainer.h"
#include "session/MonitorCollections.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CAnchorDefList.h"
#include "surveydb/CEsDtmDefList.h"
#include "surveydb/CFiltDefList.h"
#include "surveydb/CFixDef.h"
#include "surveydb/CHeightDefList.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/CObsFiltDefList.h"
#include "surveydb/COutputDefList.h"
#include "surveydb/CSnippetSettings.h"
#include "surveydb/LineInfo.h"
#include "surveydb/MainDatabaseLists.h"

struct AllDatabaseLists : MainDatabaseLists {
  CAdjDefList computations;
  CFiltDefList filters;
  CObsFiltDefList observationFilters;
  CEsDtmDefList echosounders;
  CSnippetSettingsArray snippets;
  CHeightDefList heights;
  CAnchorDefList anchors;
  COutputDefList outputs;
  CFixDef fix;
  sLineInfo lineInfo{};
  Kve::Adcp::AdcpSettingsMap adcp;
  Kve::Monitor::CMonitorSettingsCollection monitors;
  Kve::Tides::CTideSettingsContainer tides;

  DatabaseDefinitionLists Definitions() {
    return {&computations, &filters, &observationFilters, &echosounders, &snippets, &heights, &anchors,
            &outputs,      &fix,     &lineInfo,           &adcp,         &monitors, &tides};
  }
};
