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

  virtual ~CBatch() = default;
  virtual void Reset() { *this = CBatch(); }

  FileInfo databaseFile;
  FileInfo resultsFile;
  FileInfo pointDataFile;
  std::string mainLineName;
  std::int32_t sequenceNumber = -1;
  double runInSeconds = 0.0;
  std::int32_t databaseVersion = 0;
  std::string recordingName;
  FileInfo templateDatabase;
  bool excludedFromExport = false;
  bool continuesPrevious = false;
};

}  // namespace Kve::Export
