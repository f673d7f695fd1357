#pragma once
// A survey database file: reads its definition blocks into lists that the
// caller owns and writes them back without ever moving the recorded raw
// data of block 7.
//
// Writing is crash-safe: the new definition blocks are appended and synced
// before the old ones are retired, so an interrupted write leaves either
// the old or the new definitions in force, never a database without its
// header block (whose links are the only way into block 7). Definition
// blocks that no attached list rewrites are carried over unchanged.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/SystemTime.h"
#include "session/AdcpRecords.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/RecordedTimeRanges.h"

class CHdrList;
class CHisList;
class CSysDefList;
class CObjDefList;
class CObsDefList;
class CNodeDefList;
class CAdjDefList;
class CFiltDefList;
class CObsFiltDefList;
class CEsDtmDefList;
class CSnippetSettingsArray;
class CHeightDefList;
class CAnchorDefList;
class COutputDefList;
class CFixDef;
struct sLineInfo;
struct BlockInfo;
struct SaveSwitch;
namespace Kve::Monitor {
class CMonitorSettingsCollection;
}
namespace Kve::Tides {
class CTideSettingsContainer;
}

// The definition lists beside the main ones; any may be null (not attached).
struct DatabaseDefinitionLists {
  CAdjDefList* computations = nullptr;
  CFiltDefList* filters = nullptr;
  CObsFiltDefList* observationFilters = nullptr;
  CEsDtmDefList* echosounders = nullptr;
  CSnippetSettingsArray* snippets = nullptr;
  CHeightDefList* heights = nullptr;
  CAnchorDefList* anchors = nullptr;
  COutputDefList* outputs = nullptr;
  CFixDef* fixDefinition = nullptr;
  sLineInfo* lineInfo = nullptr;
  Kve::Adcp::AdcpSettingsMap* adcpSettings = nullptr;
  Kve::Monitor::CMonitorSettingsCollection* monitorSettings = nullptr;
  Kve::Tides::CTideSettingsContainer* tideSettings = nullptr;
};

class CKVEDatabase : public CKVEFile {
 public:
  // Read flags.
  static constexpr std::uint32_t kReadFixRange = 1 | 2;
  static constexpr std::uint32_t kReadHeartbeatRange = 4;
  static constexpr std::uint32_t kPreRead = 8;
  static constexpr std::uint32_t kUpgradeMode1 = 0x1000;
  static constexpr std::uint32_t kUpgradeMode2 = 0x2000;
  static constexpr std::uint32_t kCurrentVersion = 18;

  CKVEDatabase() { Reset(); }
  // Also switches the process-wide message-box output of the log; the
  // switch outlives the object.
  explicit CKVEDatabase(bool messageBoxes) {
    Reset();
    SetLogMessageBoxes(messageBoxes);
  }
  static void SetLogMessageBoxes(bool messageBoxes);
  ~CKVEDatabase() override;

  void Reset();
  void ResetFileInfo();
  bool AttachMainLists(CHdrList* header, CHisList* history, CSysDefList* systems,
                       CObjDefList* objects, CObsDefList* observations, CNodeDefList* nodes);
  bool HasMainLists(bool all) const;
  void ClearMainLists();
  // The thirteen further lists; false (nothing stored) without computations.
  bool AttachLists(const DatabaseDefinitionLists& lists);
  bool HasDefinitionLists(bool all) const;
  void ClearDefinitionLists();
  void ClearEpochOverride() { m_epochOverride = 0.0; }
  void SetEpochOverrideToNow();
  void SetEpochOverride(double year) { m_epochOverride = year; }
  int GetKind();

  bool Open(const std::string& path, bool readOnly, bool exclusive, int report);
  void Close() {
    CKVEFile::Close();
    m_closed = true;
  }
  void Abort() { Close(); }

  bool Read(int report, std::uint32_t flags);
  // Writes the definitions anew without moving block 7, so that a reader
  // or a stop at any step finds the old state or the new one whole
  // (surveydb/SaveSwitch.h). The file then counts the blocks up to block 7,
  // the ones written and at most one unused block. A save whose steps would
  // count more than kMaxBlocks fails, naming the file, before it changes it.
  bool Write(int report);
  // With a line information, the last 464 bytes of block 34 are read into it.
  bool ReadHeader(int report, CHdrList* header, CHisList* history, CSysDefList* systems,
                  std::int32_t* blockCount, std::uint32_t* version, int* kind, std::uint32_t flags,
                  sLineInfo* lineInfo = nullptr);
  // The full form: recorded times and fix numbers go to the outputs given
  // (flags 1 and 2 the fix range, 4 the heartbeat range), the rest to this
  // object's own members.
  bool ReadHeader(int report, CHdrList* header, CHisList* history, CSysDefList* systems,
                  sLineInfo* lineInfo, SYSTEMTIME* firstTime, SYSTEMTIME* lastTime,
                  std::int32_t* firstFix, std::int32_t* lastFix, std::int32_t* blockCount,
                  std::uint32_t* version, int* kind, std::uint32_t flags);
  // Path forms. Each opens the path read-only when no file is open; a file
  // that was open on entry is read and then opened again read-only, so the
  // caller finds it open as before (with what the read found kept).
  bool ReadHeader(const std::string& path, bool exclusive, int report, std::uint32_t flags);
  bool ReadHeader(const std::string& path, bool exclusive, int report, CHdrList* header,
                  CHisList* history, CSysDefList* systems, sLineInfo* lineInfo, std::uint32_t flags);
  bool ReadHeader(const std::string& path, bool exclusive, int report, CHdrList* header,
                  CHisList* history, CSysDefList* systems, sLineInfo* lineInfo, SYSTEMTIME* firstTime,
                  SYSTEMTIME* lastTime, std::int32_t* firstFix, std::int32_t* lastFix,
                  std::int32_t* blockCount, std::uint32_t* version, int* kind, std::uint32_t flags);
  bool ReadHeaderList(const std::string& path, CHdrList* header, std::uint32_t flags);
  bool ReadMain(const std::string& path, bool exclusive, int report, CHdrList* header,
                CHisList* history, CSysDefList* systems, CObjDefList* objects,
                CObsDefList* observations, CNodeDefList* nodes, std::uint32_t flags);
  bool Save(const std::string& path, bool exclusive, int report, CHdrList* header, CHisList* history,
            CSysDefList* systems, CObjDefList* objects, CObsDefList* observations,
            CNodeDefList* nodes);
  bool ReadDefinitions(const std::string& path, bool exclusive, int report,
                       const DatabaseDefinitionLists& lists, std::uint32_t flags);
  bool Load(const std::string& path, bool exclusive, int report, CHdrList* header, CHisList* history,
            CSysDefList* systems, CObjDefList* objects, CObsDefList* observations, CNodeDefList* nodes,
            const DatabaseDefinitionLists& lists, std::uint32_t flags);
  bool Save(const std::string& path, bool exclusive, int report, CHdrList* header, CHisList* history,
            CSysDefList* systems, CObjDefList* objects, CObsDefList* observations, CNodeDefList* nodes,
            const DatabaseDefinitionLists& lists);

  std::uint32_t GetVersion() const { return m_version; }
  const SYSTEMTIME& GetFirstTime() const { return m_firstTime; }
  const SYSTEMTIME& GetLastTime() const { return m_lastTime; }
  std::int32_t GetFirstFix() const { return m_firstFix; }
  std::int32_t GetLastFix() const { return m_lastFix; }
  std::int32_t GetBlockCountRead() const { return m_blockCount; }
  const std::string& GetPath() const { return m_pathText; }
  const std::string& GetLastMessage() const { return m_lastMessage; }
  // Where the last header read's walk of the heartbeat chain stopped short.
  const HeartbeatChainBreak& GetHeartbeatBreak() const { return m_heartbeatBreak; }

  // Maintenance (whole files).
  static int GetDatabaseKind(const std::string& path);
  static bool IsOlderFormat(const std::string& path);
  static bool IsCurrentFormat(const std::string& path);
  static bool IsNewerFormat(const std::string& path);
  static bool Upgrade(const std::string& path, std::uint32_t flags, int& code);
  static bool Upgrade(const std::string& path, std::uint32_t flags);
  // The failure as the text of UpgradeErrorText (empty on success).
  static bool Upgrade(const std::string& path, std::uint32_t flags, std::string& message);
  static bool Resave(const std::string& path, CHdrList* replacement);

 private:
  static std::uint32_t HeaderReadMode(std::uint32_t flags);
  bool ReadHeaderBlocks(int report, std::uint32_t flags);
  void ReadTimesAndFixes(const CHdrList& list, SYSTEMTIME* firstTime, SYSTEMTIME* lastTime,
                         std::int32_t* firstFix, std::int32_t* lastFix, std::uint32_t flags);
  bool CheckVersion(int report);
  // A Yes/No question through the message notifier; No while the log's
  // message boxes are off.
  static bool AskYesNo(const std::string& question);
  // Opening for reading of the path forms around `read`.
  bool ReadOpening(const std::string& path, bool exclusive, int report, const std::function<bool()>& read);
  bool ApplyUnitsAndEpoch(int report);
  bool DeriveLists();
  void Report(int report, int level, const std::string& text);
  // Closes the file at the end of a read or write; `ok` passes through.
  bool Finish(bool ok);
  // Drops the file after a failed read or write and reports `what` with the
  // path and the failure; always false.
  bool Abandon(int report, const std::string& what, const CKVEFileException& e);
  void WriteDefinitions(std::int32_t& added);
  // The steps of a save (surveydb/SaveSwitch.h): the new blocks written
  // from `at` on (their end returned), the switch over to them, and their
  // place after it.
  std::uint64_t AppendNewBlocks(const std::vector<BlockInfo>& old, std::uint64_t at);
  void SwitchToNewBlocks(const SaveSwitch& plan, const std::vector<BlockInfo>& old, std::uint64_t rawEnd,
                         std::uint64_t newTail);
  void SettleNewBlocks(const SaveSwitch& plan, const std::vector<BlockInfo>& old, std::size_t kept,
                       std::uint64_t rawEnd, std::uint64_t newTail);
  // Block 34 and the blocks after it (computations, fix definition,
  // outputs, objects, line information, filters, echosounders, snippets,
  // heights, anchors, ADCP, monitoring and tide settings).
  bool ReadAdjustmentBlock(std::uint32_t flags);
  bool ReadAdjustmentSections(std::uint32_t flags);
  void ReadFurtherDefinitionBlocks();
  void ConvertObjectReferences();
  void ReadObjectOrder();
  // Writes the blocks of the attached definition lists; `written` gets the
  // ids whose old blocks (current and legacy ids) are superseded.
  void WriteDefinitionBlocks(std::int32_t& added, std::vector<std::int32_t>& written);
  void WriteAdjustmentBlock();

  std::string m_pathText;
  std::string m_fileName;
  std::uint32_t m_version = 0;
  int m_kind = 0;
  std::int32_t m_blockCount = 0;
  std::int32_t m_firstFix = -1;
  std::int32_t m_lastFix = -1;
  SYSTEMTIME m_firstTime{};
  SYSTEMTIME m_lastTime{};
  HeartbeatChainBreak m_heartbeatBreak;
  bool m_closed = true;
  double m_epochOverride = 0.0;
  std::string m_lastMessage;
  int m_report = 0;

  CHdrList* m_header = nullptr;
  CHisList* m_history = nullptr;
  CSysDefList* m_systems = nullptr;
  CObjDefList* m_objects = nullptr;
  CObsDefList* m_observations = nullptr;
  CNodeDefList* m_nodes = nullptr;
  DatabaseDefinitionLists m_lists;
};

std::string DatabaseKindText(int kind);
std::string SessionModeText(int mode);
std::string UpgradeErrorText(int code);
// Copies the database to <folder>/Backup/<name>.db_backup.
bool BackupDatabase(const std::string& path, std::string& errorText);

// Single facts and whole-file operations on database files.
std::uint32_t ReadDatabaseVersion(CKVEFile& file);
std::string ReadVersionText(CKVEFile& file);
std::string ReadSurveyUnitName(const std::string& path);
bool StampHistory(const std::string& path, int action, std::int32_t reserved);
int CopyHeaderBlocks(CKVEFile& source, CKVEFile* target, int report, int upgradeMode, bool clearLinks);
bool CopyDatabaseDefinitions(const std::string& sourcePath, const std::string& targetPath,
                             const std::vector<std::int32_t>& blockIds);
// Copies the transponder tags of changed USBL observations into the USBL
// header records (260, else 128); the changed records take the list's
// values. True when a tag changed.
bool UpdateUsblHeaderRecords(const CObsDefList& observations, CObsDefList& changed, CHdrList& header,
                             const CSysDefList& systems, const CNodeDefList& nodes);
