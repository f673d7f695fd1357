#pragma once
// The batch of an export: one recorded survey database with its results
// file and the facts the export needs of it.
#include <cstdint>
#include <string>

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
  struct YwdInfo : FileInfo {
    bool inSubFolder = false;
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
};

}  // namespace Kve::Export
