#pragma once
// The six main lists of a survey database (header, history, systems,
// objects, observations, nodes), owned together: the lists a database is
// first made of and that a results file carries beside its results.
#include "surveydb/CHdrList.h"
#include "surveydb/CHisList.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"

struct MainDatabaseLists {
  CHdrList header;
  CHisList history;
  CSysDefList systems;
  CObjDefList objects;
  CObsDefList observations;
  CNodeDefList nodes;
};
