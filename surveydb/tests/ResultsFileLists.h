#pragma once
// Every list a results file holds, written and read as a whole.
#include <string>

#include "surveydb/CKVEResultsFile.h"
#include "surveydb/MainDatabaseLists.h"
#include "surveydb/ResultContainers.h"

namespace surveydb_test {

struct ResultsFileLists : MainDatabaseLists {
  CResFix fix;
  CResAdjList adjustments;
  CResObsList obsResults;
  CResNodeList nodeResults;
  CResNodeList secondNodes;

  bool Write(const std::string& path) {
    CKVEResultsFile f;
    return f.OpenAndWrite(path, false, false, &header, &history, &systems, &objects, &observations,
                          &nodes, &fix, &adjustments, &obsResults, &nodeResults, &secondNodes);
  }
  // Without `second` the second node block replaces the first.
  bool Read(CKVEResultsFile& f, const std::string& path, int flags, bool second = true,
            bool report = false) {
    return f.OpenAndReadAll(path, false, report, &header, &history, &systems, &objects,
                            &observations, &nodes, &fix, &adjustments, &obsResults, &nodeResults,
                            second ? &secondNodes : nullptr, flags);
  }
};

}  // namespace surveydb_test
