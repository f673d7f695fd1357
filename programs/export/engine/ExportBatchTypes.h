#pragma once
// The batch of an export: one recorded survey database with its results
// file and the facts the export needs of it.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CKVETime.h"

namespace Kve::Export {

class CBatch {
 public:
  struct FileInfo {
    std::string path;
    CKVETime start, end;
    std::int32_t value1 = 0, value2 = 0;
    bool exists = false;
    std::uint64_t size = 0;
    void Reset() { *this = FileInfo(); }
  };
  // The processed point-data file; `inSubFolder` when it lies below the
  // project's point-data folder rather than in it.
  // One recording system (transducer) of a point-data file: its system,
  // the object and node that carry it, the transducer's node and its pings.
  struct PointDataSystem {
    std::int32_t kind = 0, systemId = 0, objectId = 0, referenceNode = 0, transducerNode = 0, pings = 0;
    std::string name;
  };
  // The node position records of one node.
  struct PointDataNodes {
    std::int32_t nodeId = 0, count = 0;
  };
  struct YwdInfo : FileInfo {
    bool inSubFolder = false;
    // The summary read from the file: its survey line, systems and nodes.
    bool hasSurveyLine = false;
    std::string surveyLineName;
    std::int32_t surveyLineType = 0, sectionCount = 0;
    std::vector<PointDataSystem> systems;
    std::vector<PointDataNodes> nodeLists;
    void Reset() { *this = YwdInfo(); }
  };
  // The recording's main line (line record 0) and its line database.
  struct ProInfo {
    std::string path;
    bool exists = false;
    std::string name;
    std::string lineNameText;  // the text of header record 176
    std::int32_t id = 0, kind = 0;
    void Reset() { *this = ProInfo(); }
  };

  virtual ~CBatch() = default;
  virtual void Reset() { *this = CBatch(); }

  FileInfo databaseFile;
  FileInfo resultsFile;
  YwdInfo pointDataFile;
  ProInfo lineInfo;
  std::int32_t sequenceNumber = -1;
  double runInSeconds = 0.0;
  std::int32_t databaseVersion = 0;
  std::string recordingName;
  FileInfo templateDatabase;
  bool excludedFromExport = false;
  bool continuesPrevious = false;
  // What reading the database found damaged (its export goes on as far as
  // it can, and the run reports each and fails).
  std::vector<std::string> damage;
  // The recorded range (start, end, fix numbers) is read beside the
  // export's first walk of the database, not when the batch was listed.
  bool rangeUnread = false;
};

}  // namespace Kve::Export
