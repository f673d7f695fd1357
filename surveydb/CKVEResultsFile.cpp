/*
 * Opens, reads and writes results files on top of the block access of CKVEFile. Open comes first;
 * then ReadInfo, ReadAll or Write does its work and closes the file on success and failure alike,
 * while path, version, fix range and status stay readable afterwards. ReadAll empties the attached
 * lists, lets ReadDefinitions settle version and block count, and only then runs ReadResults,
 * which depends on that count. Exceptions from file access end in ReportFileError within these
 * three methods. The outcome is a bool plus bits collected in m_status.
 */
#include "surveydb/CKVEResultsFile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/Klog.h"
#include "core/FileNameOf.h"
#include "core/LittleEndian.h"
#include "core/TimeTexts.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CHisList.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/ResultContainers.h"

namespace {

constexpr std::int32_t kVersionBlock = 26;
constexpr std::int32_t kFixEventBlock = 13;
// ReadNodeTimeRange steps over the first block of this id and takes the node events from the block
// directly behind it.
constexpr std::int32_t kNodeEventBlockBefore = 16;
// Bytes 0-3 link to the next record, 4-19 hold the time and 20-23 the fix number, which makes 24.
constexpr std::size_t kFixEventSize = 24;
// Starts like a fix event: link at 0, time at 4. The remaining bytes are not interpreted here.
constexpr std::size_t kNodeEventSize = 152;

// Reads eight 16-bit little-endian values in the order year, month, day of week, day, hour,
// minute, second, millisecond. The caller must supply 16 readable bytes; the values are not
// checked.
SYSTEMTIME SystemTimeAt(const std::uint8_t* p) {
  SYSTEMTIME t;
  std::uint16_t* f[] = {&t.wYear, &t.wMonth, &t.wDayOfWeek, &t.wDay,
                        &t.wHour, &t.wMinute, &t.wSecond,   &t.wMilliseconds};
  for (int i = 0; i < 8; ++i) *f[i] = Kve::GetLE<std::uint16_t>(p, 2 * i);
  return t;
}

bool IsValidEventTime(const SYSTEMTIME& t) {
  return CKVETime::FromTimeRecord(TimeRecordFromSystemTime(t)).IsValid();
}

// Replaces the first "%s" only and does not scan the inserted path again, so a path that itself
// contains "%s" or other percent signs is logged unchanged. This is why the text is not passed
// through a printf call.
std::string Formatted(const char* text, const std::string& path) {
  std::string s(text);
  const auto at = s.find("%s");
  if (at != std::string::npos) s.replace(at, 2, path);
  return s;
}

const char* const kOpenFailedText = "Unable to open results file\n\n[%s]";
const char* const kReadFailedText = "Unable to read results file\nTerminating application\n\n[%s]";
const char* const kSaveFailedText = "Unable to save results file\n\n[%s]";
const char* const kNewerVersionText =
    "Could not open database.\nDatabase was upgraded or recorded using a newer version of "
    "Tovra.\n\n[%s]";

}  // namespace

// The message box switch belongs to Klog, not to this object, so the choice stays in force after
// the object is gone. The default constructor leaves the switch as it is.
CKVEResultsFile::CKVEResultsFile(bool messageBoxes) {
  if (Klog::MessageBoxesEnabled() != messageBoxes) Klog::EnableMessageBoxes(messageBoxes);
}

CKVEResultsFile::~CKVEResultsFile() { Close(); }

// Leaves m_status and the attached list pointers alone: status bits add up over several opens of
// one object, and lists stay attached until the next Attach call.
void CKVEResultsFile::ResetMembers() {
  m_path.clear();
  m_fileName.clear();
  m_firstFix = m_lastFix = -1;
  m_firstTime = m_lastTime = SYSTEMTIME{};
  m_version = m_blockCount = m_nodeListsRead = 0;
}

// Does nothing on a closed file, so the error paths may call it without knowing how far the work
// got.
void CKVEResultsFile::Close() {
  if (IsOpen()) CKVEFile::Close();
}

// Closes the file even when nothing is to be reported. The number picks the text: 42324 open,
// 42328 read, any other value save. `error` sets the level of the first line only; the detail in
// `what` is logged as an error whenever it is not empty.
void CKVEResultsFile::ReportFileError(bool report, int message, const std::string& what, bool error) {
  Close();
  if (!report) return;
  const char* text = message == 42324 ? kOpenFailedText : message == 42328 ? kReadFailedText : kSaveFailedText;
  Klog::WriteLine(1, error ? Klog::Error : Klog::Info, Formatted(text, m_path));
  if (!what.empty()) Klog::WriteLine(1, Klog::Error, what);
}

// An empty path, a path without a file name, a missing file to read and a write-protected file to
// write return false with no log line and no status bit. Only a failed open or a held writer lock
// sets kOpenFailed.
bool CKVEResultsFile::Open(const std::string& path, bool forReading, bool exclusive, bool report) {
  ResetMembers();
  Close();
  m_path = path;
  if (path.empty()) return false;
  m_fileName = std::string(Kve::FileNameOf(path, "\\/"));
  if (m_fileName.empty()) return false;
  // The error_code overloads keep a file system failure from throwing out of Open, which has no
  // try block.
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  if (forReading && !exists) return false;
  if (!forReading && exists) {
    const auto perms = std::filesystem::status(path, ec).permissions();
    if ((perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none) return false;
  }
  // An existing file is opened without truncation, because the writer lock is taken only
  // afterwards: a file that another program holds must keep its contents. Write cuts the old
  // blocks later.
  const auto mode = forReading ? modeRead : (exists ? modeReadWrite : modeCreate);
  if (!CKVEFile::Open(path, mode)) {
    if (report) {
      Klog::WriteLine(1, Klog::Error, Formatted(kOpenFailedText, path));
      Klog::WriteLine(1, Klog::Error, GetLastError());
    }
    m_status |= kOpenFailed;
    return false;
  }
  if (exclusive) {
    if (const std::string holder = TakeWriterLock(); !holder.empty()) {
      CKVEFile::Close();
      if (report) {
        Klog::WriteLine(1, Klog::Error, Formatted(kOpenFailedText, path));
        Klog::WriteLine(1, Klog::Error, "The file is in use by " + holder);
      }
      m_status |= kOpenFailed;
      return false;
    }
  }
  return true;
}

// Only `nodes` is mandatory; reading passes over the other lists when they are null, whereas Write
// needs all six. A refused call keeps the earlier pointers. The lists must outlive the read or
// write that uses them.
bool CKVEResultsFile::AttachDefinitionLists(CHdrList* header, CHisList* history,
                                            CSysDefList* systems, CObjDefList* objects,
                                            CObsDefList* observations, CNodeDefList* nodes) {
  if (!nodes) return false;
  m_header = header;
  m_history = history;
  m_systems = systems;
  m_objects = objects;
  m_observations = observations;
  m_nodes = nodes;
  return true;
}

bool CKVEResultsFile::AttachResultContainers(CResFix* fix, CResAdjList* adjustments,
                                             CResObsList* observations, CResNodeList* nodes,
                                             CResNodeList* secondNodes) {
  if (!nodes) return false;
  m_fix = fix;
  m_adjustments = adjustments;
  m_obsResults = observations;
  m_nodeResults = nodes;
  m_secondNodes = secondNodes;
  return true;
}

// With `required` false the answer is true whatever is attached. Header and history count as well,
// although Write produces no block from them.
bool CKVEResultsFile::HasDefinitionLists(bool required) const {
  return !required ||
         (m_header && m_history && m_systems && m_objects && m_observations && m_nodes);
}

bool CKVEResultsFile::HasResultContainers(bool required) const {
  return !required || (m_fix && m_adjustments && m_obsResults && m_nodeResults && m_secondNodes);
}

void CKVEResultsFile::ClearDefinitionLists() {
  if (m_header) m_header->RemoveAll();
  if (m_history) m_history->Clear();
  if (m_systems) m_systems->RemoveAll();
  if (m_objects) m_objects->RemoveAll();
  if (m_observations) m_observations->RemoveAll();
  if (m_nodes) m_nodes->RemoveAll();
}

void CKVEResultsFile::ClearResultContainers() {
  if (m_adjustments) m_adjustments->RemoveAll();
  if (m_obsResults) m_obsResults->RemoveAll();
  if (m_nodeResults) m_nodeResults->RemoveAll();
  if (m_secondNodes) m_secondNodes->RemoveAll();
  if (m_fix) m_fix->Free();
}

// Returns 0 when the version block is missing or shorter than four bytes, which callers then treat
// as older than any known version. Moves the file position.
std::int32_t CKVEResultsFile::ReadVersion() {
  std::int32_t version = 0;
  if (!SeekBlock(kVersionBlock)) return 0;
  KveBlockHeader h;
  if (!ReadBlockHeader(h) || h.size < 4 || !ReadValue(version)) return 0;
  return version;
}

// Takes the offsets of the first and last fix event from the start of block 9 and looks both up in
// block 13. All outputs are zeroed first, so no events gives zeros; if only the last record is
// unreadable, the first time and fix are still delivered.
void CKVEResultsFile::ReadFixTimeRange(SYSTEMTIME& first, SYSTEMTIME& last,
                                       std::int32_t& firstFix, std::int32_t& lastFix) {
  firstFix = lastFix = 0;
  first = last = SYSTEMTIME{};
  KveBlockHeader h;
  std::uint8_t index[12];
  if (!SeekBlock(CResFix::kBlockId) || !ReadBlockHeader(h) || h.size < sizeof index ||
      Read(index, sizeof index) != sizeof index)
    return;
  const std::int32_t firstOffset = Kve::GetLE<std::int32_t>(index, 0);
  const std::int32_t lastOffset = Kve::GetLE<std::int32_t>(index, 4);
  if (firstOffset == -1 || !SeekBlock(kFixEventBlock) || !ReadBlockHeader(h)) return;
  // From here on `h` is the header of block 13, no longer of block 9; readEvent relies on its
  // size.
  const std::uint64_t base = GetPosition();
  // Offsets come from the file: an event record must lie inside its block.
  auto readEvent = [&](std::int32_t offset, std::uint8_t* out) {
    // With a block of 48 bytes, offset 24 passes (24 + 24 = 48) and 25 is refused. The sum is
    // formed in 64 bits so that a large offset cannot wrap around.
    if (offset < 0 || static_cast<std::uint64_t>(offset) + kFixEventSize > h.size) return false;
    Seek(base + static_cast<std::uint64_t>(offset));
    return Read(out, kFixEventSize) == kFixEventSize;
  };
  std::uint8_t event[kFixEventSize];
  if (!readEvent(firstOffset, event)) return;
  // When the first event has no valid time, the record it links to takes its place, for the time
  // and the fix number. This is one step only, and the second time is not checked; a link of -1
  // ends the search with zeros.
  if (!IsValidEventTime(SystemTimeAt(event + 4)) &&
      !readEvent(Kve::GetLE<std::int32_t>(event, 0), event))
    return;
  first = SystemTimeAt(event + 4);
  firstFix = Kve::GetLE<std::int32_t>(event, 20);
  if (!readEvent(lastOffset, event)) return;
  last = SystemTimeAt(event + 4);
  lastFix = Kve::GetLE<std::int32_t>(event, 20);
}

// Follows the event chain of the first entry in block 12. `first` becomes the first valid time
// found, `last` the time of the last record reached, valid or not. Unlike ReadFixTimeRange it
// leaves both outputs untouched when the index or the event block is not found.
void CKVEResultsFile::ReadNodeTimeRange(SYSTEMTIME& first, SYSTEMTIME& last) {
  KveBlockHeader h;
  std::uint8_t entry[20];
  if (!SeekBlock(CResNodeList::kBlockId) || !ReadBlockHeader(h) || h.size < sizeof entry ||
      Read(entry, sizeof entry) != sizeof entry)
    return;
  std::int32_t offset = Kve::GetLE<std::int32_t>(entry, 8);
  if (offset == -1 || !SeekBlock(kNodeEventBlockBefore) || !ReadBlockHeader(h)) return;
  // The position is at the payload of block 16, so adding its size leads to the next block's
  // header.
  Seek(GetPosition() + h.size);
  if (!ReadBlockHeader(h)) return;
  const std::uint64_t base = GetPosition();
  first = last = SYSTEMTIME{};
  bool haveFirst = false;
  // A chain of a damaged file may loop: every step must move forward.
  std::int64_t previous = -1;
  std::uint8_t event[kNodeEventSize];
  // Starting `previous` at -1 admits offset 0. A chain 0, 152, -1 reads two records; a chain 0,
  // 152, 0 also stops after two, because 0 does not lie beyond 152.
  while (offset >= 0 && offset > previous &&
         static_cast<std::uint64_t>(offset) + kNodeEventSize <= h.size) {
    Seek(base + static_cast<std::uint64_t>(offset));
    if (Read(event, sizeof event) != sizeof event) break;
    const SYSTEMTIME t = SystemTimeAt(event + 4);
    if (!haveFirst && IsValidEventTime(t)) {
      first = SystemTimeFromKveTime(CKVETime::FromTimeRecord(TimeRecordFromSystemTime(t)));
      haveFirst = true;
    }
    last = t;
    previous = offset;
    offset = Kve::GetLE<std::int32_t>(event, 0);
  }
}

bool CKVEResultsFile::ReadDefinitions(bool report, int flags) {
  // ReadResults uses this count to decide whether a second node block follows, so it must be read
  // before.
  m_blockCount = ReadBlockCount();
  if (flags & 3) ReadFixTimeRange(m_firstTime, m_lastTime, m_firstFix, m_lastFix);
  // Writes to the same members as the fix range above, so with both flags set the node times win
  // wherever node events are found.
  if (flags & 8) ReadNodeTimeRange(m_firstTime, m_lastTime);
  m_version = ReadVersion();
  if (m_version > kVersion) {
    if (report) Klog::WriteLine(1, Klog::Error, Formatted(kNewerVersionText, m_path));
    m_status |= kNewerVersion;
    return false;
  }
  // An older file, or one without a version, counts as success but leaves the definition lists
  // empty; ReadAll still goes on to its results. Callers can tell the case apart by CheckVersion.
  if (m_version < kVersion) return true;
  if (m_observations) {
    // The seeks are tried in turn and stop at the first id present, leaving the position at that
    // block's header for ReadBlock.
    if (!SeekBlock(37) && !SeekBlock(40) && !SeekBlock(4)) return false;
    if (!m_observations->ReadBlock(*this)) return false;
  }
  if (m_nodes) {
    if (!SeekBlock(6) && !SeekBlock(38)) return false;
    if (!m_nodes->ReadBlock(*this)) return false;
  }
  // There is no seek here: the call starts from the position the preceding step left.
  if (m_systems && !m_systems->ReadBlock(*this)) return false;
  if (m_objects) {
    if (!SeekBlock(5)) return false;
    // Objects of every layout may stand in a results file: look at each
    // record's size and version before reading it.
    if (!m_objects->ReadBlock(*this, true)) return false;
  }
  return true;
}

// Each ReadBlock or SkipBlock must leave the position at the next header, since only block 9 is
// searched for. A container that is not attached therefore has its block skipped, not ignored.
bool CKVEResultsFile::ReadResults() {
  m_nodeListsRead = 0;
  if (!SeekBlock(CResFix::kBlockId)) return false;
  if (m_fix ? !m_fix->ReadBlock(*this) : !SkipBlock()) return false;
  if (m_adjustments ? !m_adjustments->ReadBlock(*this) : !SkipBlock()) return false;
  if (m_obsResults ? !m_obsResults->ReadBlock(*this) : !SkipBlock()) return false;
  if (!m_nodeResults) return true;
  if (!m_nodeResults->ReadBlock(*this)) return false;
  m_nodeListsRead = 1;
  // Write states 15 blocks in a file with both node blocks; a count of 13 or less is taken to mean
  // a single one.
  if (m_blockCount <= 13) return true;
  CResNodeList* target = m_secondNodes;
  if (!target) {
    m_nodeResults->RemoveAll();  // the second block replaces the first
    target = m_nodeResults;
  }
  if (!target->ReadBlock(*this)) return false;
  m_nodeListsRead = 2;
  return true;
}

// Missing results do not fail the call: it returns true with kResultsMissing set, so callers that
// need results must look at GetStatus too. After an exception the lists may be partly filled.
bool CKVEResultsFile::ReadAll(bool report, int flags) {
  if (!IsOpen()) return false;
  try {
    ClearDefinitionLists();
    ClearResultContainers();
    if (!ReadDefinitions(report, flags)) {
      m_status |= kDefinitionsMissing;
      Close();
      return false;
    }
    if (!ReadResults()) m_status |= kResultsMissing;
    Close();
    return true;
  } catch (const std::exception& e) {
    ReportFileError(report, 42328, e.what(), true);
    return false;
  }
}

// A pair of pointers counts only when both are given. No result blocks are read, so
// `nodeListsRead` receives the 0 set by Open.
bool CKVEResultsFile::ReadInfo(bool report, SYSTEMTIME* firstTime, SYSTEMTIME* lastTime,
                               std::int32_t* firstFix, std::int32_t* lastFix,
                               std::int32_t* blockCount, std::int32_t* version,
                               std::int32_t* nodeListsRead, int flags) {
  if (!IsOpen()) return false;
  try {
    const bool times = firstTime && lastTime, fixes = firstFix && lastFix;
    // Both pairs together are filled whatever the flags say; fixes alone need flag 1 and times
    // alone flag 2. With fixes alone and flags 2, for example, the caller's values stay untouched
    // and only the members are filled below.
    if (times && fixes)
      ReadFixTimeRange(*firstTime, *lastTime, *firstFix, *lastFix);
    else if (fixes && (flags & 1))
      ReadFixTimeRange(m_firstTime, m_lastTime, *firstFix, *lastFix);
    else if (times && (flags & 2))
      ReadFixTimeRange(*firstTime, *lastTime, m_firstFix, m_lastFix);
    if (!times && (flags & 3)) ReadFixTimeRange(m_firstTime, m_lastTime, m_firstFix, m_lastFix);
    m_blockCount = ReadBlockCount();
    m_version = ReadVersion();
    if (blockCount) *blockCount = m_blockCount;
    if (version) *version = m_version;
    if (nodeListsRead) *nodeListsRead = m_nodeListsRead;
    Close();
    return true;
  } catch (const std::exception& e) {
    ReportFileError(report, 42328, e.what(), true);
    return false;
  }
}

// Rebuilds the whole file from the attached lists.
bool CKVEResultsFile::Write(bool report) {
  if (!IsOpen()) return false;
  // Both checks precede the first write, so a missing list leaves the contents of an existing file
  // as they were.
  if (!HasDefinitionLists(true)) {
    m_status |= kDefinitionsMissing;
    Close();
    return false;
  }
  if (!HasResultContainers(true)) {
    m_status |= kResultsMissing;
    Close();
    return false;
  }
  try {
    Seek(0);
    // The count stays 0 until everything else is written, so a save that breaks off midway does
    // not announce blocks that are incomplete. The old blocks are gone once the length is cut to
    // 4.
    WriteValue(std::int32_t{0});
    SetLength(4);
    std::int32_t count = 0;
    m_observations->WriteBlock(*this), ++count;
    m_nodes->WriteBlock(*this), ++count;
    m_systems->WriteBlock(*this), ++count;
    m_objects->WriteBlock(*this), ++count;
    // From here to the second node list the order is fixed, because ReadResults walks these blocks
    // in sequence.
    m_fix->WriteBlock(*this), ++count;
    m_adjustments->WriteBlock(*this), ++count;
    m_obsResults->WriteBlock(*this), ++count;
    m_nodeResults->WriteBlock(*this), ++count;
    m_secondNodes->WriteBlock(*this), ++count;
    const std::uint64_t start = BeginBlock();
    WriteValue(kVersion);
    EndBlock(start, 4, kVersionBlock), ++count;
    // Nine lists and the version block make 10, and 10 + 5 = 15 is stored.
    count += 5;  // the event blocks that the computation appends
    SetLength(GetPosition());
    Seek(0);
    WriteValue(count);
    Close();
    return true;
  } catch (const std::exception& e) {
    // A failed save is an error, not mere information.
    ReportFileError(report, 42332, e.what(), true);
    return false;
  }
}

// Judges the version read earlier, so it needs a ReadInfo or ReadAll before it but no open file.
// 70001 gives 0, 64000 or a missing version 0x100, 64001 to 70000 gives 0x800, and anything above
// 70001 gives 0x1000. Only the last case touches m_status; the 0x800 returned here is not
// kResultsMissing.
std::int32_t CKVEResultsFile::CheckVersion(bool report) {
  if (m_version == kVersion) return 0;
  if (m_version < 64001) return 0x100;
  if (m_version <= 70000) return 0x800;
  if (report) Klog::WriteLine(1, Klog::Error, Formatted(kNewerVersionText, m_path));
  m_status |= kNewerVersion;
  return 0x1000;
}

bool CKVEResultsFile::OpenAndReadInfo(const std::string& path, bool exclusive, bool report,
                                      SYSTEMTIME* firstTime, SYSTEMTIME* lastTime,
                                      std::int32_t* firstFix, std::int32_t* lastFix,
                                      std::int32_t* blockCount, std::int32_t* version,
                                      std::int32_t* nodeListsRead, int flags) {
  return Open(path, true, exclusive, report) &&
         ReadInfo(report, firstTime, lastTime, firstFix, lastFix, blockCount, version,
                  nodeListsRead, flags);
}

// Attaches a group only when its node list is given; otherwise lists attached earlier remain in
// use and are cleared and filled by ReadAll.
bool CKVEResultsFile::OpenAndReadAll(const std::string& path, bool exclusive, bool report,
                                     CHdrList* header, CHisList* history, CSysDefList* systems,
                                     CObjDefList* objects, CObsDefList* observations,
                                     CNodeDefList* nodes, CResFix* fix, CResAdjList* adjustments,
                                     CResObsList* obsResults, CResNodeList* nodeResults,
                                     CResNodeList* secondNodes, int flags) {
  if (!Open(path, true, exclusive, report)) return false;
  if (nodes) AttachDefinitionLists(header, history, systems, objects, observations, nodes);
  if (nodeResults) AttachResultContainers(fix, adjustments, obsResults, nodeResults, secondNodes);
  return ReadAll(report, flags);
}

// Attaches after the open, so a failed open leaves earlier attachments as they were. All eleven
// lists are needed; Write does the checking.
bool CKVEResultsFile::OpenAndWrite(const std::string& path, bool exclusive, bool report,
                                   CHdrList* header, CHisList* history, CSysDefList* systems,
                                   CObjDefList* objects, CObsDefList* observations,
                                   CNodeDefList* nodes, CResFix* fix, CResAdjList* adjustments,
                                   CResObsList* obsResults, CResNodeList* nodeResults,
                                   CResNodeList* secondNodes) {
  if (!Open(path, false, exclusive, report)) return false;
  AttachDefinitionLists(header, history, systems, objects, observations, nodes);
  AttachResultContainers(fix, adjustments, obsResults, nodeResults, secondNodes);
  return Write(report);
}
