#pragma once
// A results file: the definitions a survey computation used, the index of
// its result records and the version, as a block file beside the database.
//
//   block 40 (older 37, 4) observation definitions   block 9  fix index
//   block 38 (older 6)     node definitions          block 10 adjustment index
//   block 43 (older 27, 2) system definitions        block 11 observation index
//   block 5                object definitions        block 12 node index (twice)
//   block 26               int32 version 70001
// followed by the event blocks 13-16 that the computation writes. Blocks 9
// to 12 are read in sequence after block 9, so they stay consecutive. The
// block count written at offset 0 is the blocks written here plus five for
// the event blocks.
//
// Each use is one Open followed by one ReadInfo, ReadAll or Write, which
// closes the file. The attached lists are borrowed, cleared and filled.
#include <cstdint>
#include <string>

#include "platform/SystemTime.h"
#include "surveydb/CKVEFile.h"

class CHdrList;
class CHisList;
class CSysDefList;
class CObjDefList;
class CObsDefList;
class CNodeDefList;
class CResFix;
class CResAdjList;
class CResObsList;
class CResNodeList;

class CKVEResultsFile : public CKVEFile {
 public:
  static constexpr std::int32_t kVersion = 70001;
  enum Status : std::int32_t {
    kOpenFailed = 0x10,
    kDefinitionsMissing = 0x400,
    kResultsMissing = 0x800,
    kNewerVersion = 0x1000,
  };

  CKVEResultsFile() = default;
  explicit CKVEResultsFile(bool messageBoxes);
  ~CKVEResultsFile() override;

  bool Open(const std::string& path, bool forReading, bool exclusive, bool report);
  void Close();

  bool AttachDefinitionLists(CHdrList* header, CHisList* history, CSysDefList* systems,
                             CObjDefList* objects, CObsDefList* observations, CNodeDefList* nodes);
  bool AttachResultContainers(CResFix* fix, CResAdjList* adjustments, CResObsList* observations,
                              CResNodeList* nodes, CResNodeList* secondNodes);
  bool HasDefinitionLists(bool required) const;
  bool HasResultContainers(bool required) const;
  void ClearDefinitionLists();
  void ClearResultContainers();

  // Any out pointer may be null.
  bool ReadInfo(bool report, SYSTEMTIME* firstTime, SYSTEMTIME* lastTime, std::int32_t* firstFix,
                std::int32_t* lastFix, std::int32_t* blockCount, std::int32_t* version,
                std::int32_t* nodeListsRead, int flags);
  bool ReadAll(bool report, int flags);
  bool Write(bool report);
  std::int32_t CheckVersion(bool report);

  bool OpenAndReadInfo(const std::string& path, bool exclusive, bool report, SYSTEMTIME* firstTime,
                       SYSTEMTIME* lastTime, std::int32_t* firstFix, std::int32_t* lastFix,
                       std::int32_t* blockCount, std::int32_t* version,
                       std::int32_t* nodeListsRead, int flags);
  bool OpenAndReadAll(const std::string& path, bool exclusive, bool report, CHdrList* header,
                      CHisList* history, CSysDefList* systems, CObjDefList* objects,
                      CObsDefList* observations, CNodeDefList* nodes, CResFix* fix,
                      CResAdjList* adjustments, CResObsList* obsResults, CResNodeList* nodeResults,
                      CResNodeList* secondNodes, int flags);
  bool OpenAndWrite(const std::string& path, bool exclusive, bool report, CHdrList* header,
                    CHisList* history, CSysDefList* systems, CObjDefList* objects,
                    CObsDefList* observations, CNodeDefList* nodes, CResFix* fix,
                    CResAdjList* adjustments, CResObsList* obsResults, CResNodeList* nodeResults,
                    CResNodeList* secondNodes);

  const std::string& GetPath() const { return m_path; }
  const std::string& GetFileName() const { return m_fileName; }
  std::int32_t GetVersion() const { return m_version; }
  std::int32_t GetNodeListsRead() const { return m_nodeListsRead; }
  std::int32_t GetBlockCount() const { return m_blockCount; }
  std::int32_t GetFirstFix() const { return m_firstFix; }
  std::int32_t GetLastFix() const { return m_lastFix; }
  const SYSTEMTIME& GetFirstTime() const { return m_firstTime; }
  const SYSTEMTIME& GetLastTime() const { return m_lastTime; }
  std::int32_t GetStatus() const { return m_status; }
  bool IsClosed() const { return !IsOpen(); }

 private:
  void ResetMembers();
  bool ReadDefinitions(bool report, int flags);
  bool ReadResults();
  void ReadFixTimeRange(SYSTEMTIME& first, SYSTEMTIME& last, std::int32_t& firstFix,
                        std::int32_t& lastFix);
  void ReadNodeTimeRange(SYSTEMTIME& first, SYSTEMTIME& last);
  std::int32_t ReadVersion();
  void ReportFileError(bool report, int message, const std::string& what, bool error);

  std::string m_path;
  std::string m_fileName;
  std::int32_t m_version = 0;
  std::int32_t m_nodeListsRead = 0;
  std::int32_t m_blockCount = 0;
  std::int32_t m_firstFix = -1;
  std::int32_t m_lastFix = -1;
  SYSTEMTIME m_firstTime{};
  SYSTEMTIME m_lastTime{};
  std::int32_t m_status = 0;

  CHdrList* m_header = nullptr;
  CHisList* m_history = nullptr;
  CSysDefList* m_systems = nullptr;
  CObjDefList* m_objects = nullptr;
  CObsDefList* m_observations = nullptr;
  CNodeDefList* m_nodes = nullptr;
  CResFix* m_fix = nullptr;
  CResAdjList* m_adjustments = nullptr;
  CResObsList* m_obsResults = nullptr;
  CResNodeList* m_nodeResults = nullptr;
  CResNodeList* m_secondNodes = nullptr;
};
