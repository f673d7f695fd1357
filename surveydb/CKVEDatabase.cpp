/*
 * Opens, reads and saves a survey database file: a 4-byte block count, then blocks that each start
 * with an 8-byte header of id and size. Reads go through ReadOpening, which opens the file if
 * needed, fills the attached lists and restores the open state; the lists belong to the caller. A
 * read or save that has begun ends in Finish or Abandon, both of which leave the file closed. A
 * save leaves the raw block where it is, puts the new definition blocks behind the old ones and
 * then switches over by small header and count writes, whose order keeps one set of definitions
 * findable.
 */
#include "surveydb/CKVEDatabase.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "core/Klog.h"
#include "core/MessageNotifier.h"
#include "core/FileNameOf.h"
#include "core/TimeTexts.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CHisList.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/DefinitionsFromHeader.h"
#include "surveydb/LineInfo.h"
#include "surveydb/RecordedTimeRanges.h"
#include "surveydb/SaveSwitch.h"
#include "surveydb/SurveyLog.h"

namespace {

// Its presence decides the kind in GetKind, and Write keeps everything up to its end in place.
constexpr std::int32_t kRawData = 7;

// Blocks this class always rewrites from its main lists (current and the
// legacy forms their readers convert).
const std::set<std::int32_t> kMainBlocks = {0, 1, 2, 8, 27, 33, 35, 43};

}  // namespace

// The attached lists belong to the caller and are not freed here.
CKVEDatabase::~CKVEDatabase() { Close(); }

void CKVEDatabase::ResetFileInfo() {
  m_pathText.clear();
  m_fileName.clear();
  // Fix numbers start at -1, and a kind of 0 means not yet determined, which GetKind relies on.
  m_firstFix = m_lastFix = -1;
  m_firstTime = m_lastTime = SYSTEMTIME{};
  m_version = 0;
  m_kind = 0;
  m_blockCount = 0;
}

void CKVEDatabase::Reset() {
  // Unlike ResetFileInfo, which Open calls, this also detaches the lists. Open must leave them
  // attached, since callers may attach first and open later.
  ResetFileInfo();
  m_closed = true;
  m_epochOverride = 0.0;
  m_header = nullptr;
  m_history = nullptr;
  m_systems = nullptr;
  m_objects = nullptr;
  m_observations = nullptr;
  m_nodes = nullptr;
  m_lists = DatabaseDefinitionLists{};
}

bool CKVEDatabase::AttachMainLists(CHdrList* header, CHisList* history, CSysDefList* systems,
                                   CObjDefList* objects, CObsDefList* observations,
                                   CNodeDefList* nodes) {
  // A null header changes nothing and the earlier lists stay attached. With a header, the other
  // pointers are taken as they are, null included.
  if (!header) return false;
  m_header = header;
  m_history = history;
  m_systems = systems;
  m_objects = objects;
  m_observations = observations;
  m_nodes = nodes;
  return true;
}

bool CKVEDatabase::HasMainLists(bool all) const {
  // Observations and nodes are not asked for even with all set, because they can be derived from
  // the header.
  return m_header && (!all || (m_history && m_systems && m_objects));
}

void CKVEDatabase::ClearMainLists() {
  if (m_header) m_header->RemoveAll();
  if (m_history) m_history->Clear();
  if (m_systems) m_systems->RemoveAll();
  if (m_objects) m_objects->RemoveAll();
  if (m_observations) m_observations->RemoveAll();
  if (m_nodes) m_nodes->RemoveAll();
}

int CKVEDatabase::GetKind() {
  if (m_kind != 0) return m_kind;
  if (!IsOpen()) return 0;
  // SeekBlock moves the file position, so it is put back for a caller in the middle of a read. The
  // answer stays in m_kind until that is zeroed.
  const std::uint64_t saved = GetPosition();
  m_kind = SeekBlock(kRawData) ? 2 : 1;
  Seek(saved);
  return m_kind;
}

void CKVEDatabase::Report(int report, int level, const std::string& text) {
  m_lastMessage = text;
  // Levels above 2 are cut to 2 before the cast.
  SurveyLog(report, static_cast<SurveyLogLevel>(std::min(level, 2)), text);
}

bool CKVEDatabase::Finish(bool ok) {
  Close();
  // Read, ReadHeader and Write refuse to run while this is set, so another pass needs a new Open.
  m_closed = true;
  return ok;
}

bool CKVEDatabase::Abandon(int report, const std::string& what, const CKVEFileException& e) {
  // Common end for a read or save that threw. The result is false in every case, so callers return
  // it directly.
  Abort();
  m_closed = true;
  Report(report, 2, what + "\n\n[" + m_pathText + "]\n" + e.what());
  return false;
}

bool CKVEDatabase::Open(const std::string& path, bool readOnly, bool exclusive, int report) {
  // This empties m_pathText, so path must not refer to that member; ReadOpening passes a copy for
  // this reason.
  ResetFileInfo();
  Close();
  // Stays set until the last step has succeeded, so after a failed opening the reads and saves
  // refuse to run.
  m_closed = true;
  m_pathText = path;
  m_fileName = Kve::FileNameOf(path);
  if (path.empty() || m_fileName.empty()) return false;
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  if (readOnly && !exists) {
    Report(report, 2, "Unable to open database\n\n[" + path + "]");
    return false;
  }
  if (!readOnly && exists) {
    // A read-only file stays untouched (the mode bits, since root may
    // write anyway).
    struct stat st {};
    // 0222 covers the write bits of owner, group and others: mode 0444 is refused, 0644 goes on.
    // If stat fails, the decision is left to the opening below.
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0) {
      Report(report, 2, "Unable to open database\n\n[" + path + "]");
      return false;
    }
  }
  // A missing file gets this far only when opened for writing, and is then created.
  const OpenMode mode = readOnly ? modeRead : exists ? modeReadWrite : modeCreate;
  if (!CKVEFile::Open(path, mode)) {
    Report(report, 2, "Unable to open database\n\n[" + path + "]\n" + CKVEFile::GetLastError());
    return false;
  }
  if (exclusive) {
    // An empty text means the lock was obtained; otherwise it names the holder and the file just
    // opened is closed again. Read-only openings take the lock too when exclusive is set.
    if (const std::string holder = TakeWriterLock(); !holder.empty()) {
      CKVEFile::Close();
      Report(report, 2, "Unable to open database\n\n[" + path + "]\nThe file is in use by " + holder);
      return false;
    }
  }
  m_closed = false;
  return true;
}

std::uint32_t CKVEDatabase::HeaderReadMode(std::uint32_t flags) {
  // Mode 2 wins when both flags are set.
  if (flags & kUpgradeMode2) return 2;
  if (flags & kUpgradeMode1) return 1;
  return 0;
}

// Accepts the current version, refuses a newer one, and leaves an older one to the report level: 0
// and 1 accept it without a word, 2 and above ask the user. As AskYesNo answers No while message
// boxes are off, report 2 then refuses older files.
bool CKVEDatabase::CheckVersion(int report) {
  if (!m_header) return false;
  m_version = m_header->GetDatabaseVersion();
  if (m_version == kCurrentVersion) return true;
  if (m_version > kCurrentVersion) {
    if (report >= 1)
      Report(report, 2,
             "Could not open database.\nDatabase was upgraded or recorded using a newer version "
             "of Tovra.\n\n[" + m_pathText + "]");
    return false;
  }
  if (report < 2) return true;
  const std::string text =
      m_version >= 3
          ? "Database format needs to be upgraded to a new version in order to support new "
            "features.\n\nInfo: Database will be backed up in \\Database\\Backup.\n\nWarning: "
            "Upgraded databases cannot be used with older Tovra versions.\n\nSelect Yes to "
            "upgrade and continue.\nSelect No to stop and return back to the controller.\n\n[" +
                m_pathText + "]"
          : "Old settings have been encountered and will be removed.\nDo you wish to continue?\n\n[" +
                m_pathText + "]";
  if (AskYesNo(text)) return true;
  Report(report, 1, text);
  return false;
}

bool CKVEDatabase::AskYesNo(const std::string& question) {
  // Button and icon codes of the platform's message box, and its Yes answer.
  constexpr int kYesNo = 0x4, kIconQuestion = 0x20, kSystemModal = 0x1000, kYes = 6;
  // Questions are answered No while there is no one to ask.
  if (!Klog::MessageBoxesEnabled()) return false;
  // The codes combine to 0x1024. Any answer other than 6 counts as No.
  return Kve::ShowMessage(question, Klog::MessageBoxCaption(Klog::Warning),
                          kYesNo | kIconQuestion | kSystemModal) == kYes;
}

bool CKVEDatabase::ReadOpening(const std::string& path, bool exclusive, int report,
                               const std::function<bool()>& read) {
  // When a file is already open, that one is read and path is not looked at. The read callback
  // closes the file, which is why it has to be opened again afterwards.
  const bool wasOpen = IsOpen();
  if (!wasOpen && !Open(path, true, exclusive, report)) return false;
  const bool ok = read();
  if (!wasOpen) return ok;
  // Opening again resets what the read found; the caller keeps it.
  const std::uint32_t version = m_version;
  const int kind = m_kind;
  const std::int32_t blockCount = m_blockCount, firstFix = m_firstFix, lastFix = m_lastFix;
  const SYSTEMTIME firstTime = m_firstTime, lastTime = m_lastTime;
  // A copy, because Open empties m_pathText before it looks at its argument.
  const std::string reopen = m_pathText;
  // Opened for reading, whatever mode the file had before.
  Open(reopen, true, exclusive, report);
  m_version = version;
  m_kind = kind;
  m_blockCount = blockCount;
  m_firstFix = firstFix;
  m_lastFix = lastFix;
  m_firstTime = firstTime;
  m_lastTime = lastTime;
  return ok;
}

bool CKVEDatabase::ReadHeaderBlocks(int report, std::uint32_t flags) {
  m_blockCount = ReadBlockCount();
  GetKind();
  // The header comes first because the ranges and the version check need it. A refused version
  // stops here, before systems and history are read.
  if (m_header) {
    if (!m_header->ReadBlock(*this, report >= 1 ? 1 : 0, static_cast<int>(HeaderReadMode(flags)))) {
      m_lastMessage = m_header->GetLastError();
      return false;
    }
    if (flags & kReadFixRange) ReadFixRange(*this, *m_header, &m_firstFix, &m_firstTime, &m_lastFix, &m_lastTime);
    // With both flags set this gets the same time members as the call above, while the fix numbers
    // come from that call alone.
    if (flags & kReadHeartbeatRange) ReadHeartbeatRange(*this, *m_header, &m_firstTime, &m_lastTime);
    if (!CheckVersion(report)) return false;
  }
  if (m_systems) m_systems->ReadBlock(*this);
  if (m_history) m_history->ReadBlock(*this);
  return true;
}

bool CKVEDatabase::ApplyUnitsAndEpoch(int report) {
  if (!m_header) return false;
  if (!m_header->ApplySurveyUnits())
    Report(report, 0, "No Survey Unit Definition record was found. Survey Unit is set to meters.");
  // The override serves one read: 2010.5 is set in the header and then cleared, so the next read
  // uses the default epoch. Values below 1900.0, such as the 0.0 left by Reset, count as no
  // override.
  if (m_epochOverride >= 1900.0) {
    m_header->SetEpoch(m_epochOverride, true);
    m_epochOverride = 0.0;
  } else {
    m_header->SetDefaultEpoch(false);
  }
  return true;
}

// Builds what the attached lists allow. Nodes and observations are filled together, and only with
// systems present; in the other cases the object list alone is built from the header. Read does
// not depend on the result.
bool CKVEDatabase::DeriveLists() {
  if (!m_header || m_header->IsEmpty() || !m_objects) return false;
  if (!m_systems) {
    BuildObjectList(*m_header, *m_objects);
    return false;
  }
  if (m_observations && m_nodes) {
    BuildDefinitionLists(*m_nodes, *m_observations, *m_objects, *m_header, *m_systems);
    return true;
  }
  BuildObjectList(*m_header, *m_objects);
  return true;
}

bool CKVEDatabase::Read(int report, std::uint32_t flags) {
  if (m_closed) return false;
  m_report = report;
  // The lists are emptied before anything is read, so a failed read leaves them empty or partly
  // filled, not with the previous survey.
  ClearMainLists();
  ClearDefinitionLists();
  if (!m_header) return Finish(false);
  const SaveSection reading(*this);
  try {
    if (flags & kPreRead) {
      // Reads the whole file once in pieces of 16 MiB and drops the data. A short piece ends the
      // loop: 40 MiB come as 16, 16 and 8.
      std::vector<char> chunk(1 << 24);
      while (CKVEFile::Read(chunk.data(), chunk.size()) == chunk.size()) {
      }
    }
    if (!ReadHeaderBlocks(report, flags)) return Finish(false);
    // Units and epoch go into the header before DeriveLists builds the other lists from it.
    ApplyUnitsAndEpoch(report);
    DeriveLists();
    ReadAdjustmentBlock(flags);
  } catch (const CKVEFileException& e) {
    return Abandon(report, "Unable to read database\nTerminating application", e);
  }
  return Finish(true);
}

bool CKVEDatabase::ReadHeader(int report, CHdrList* header, CHisList* history, CSysDefList* systems,
                              std::int32_t* blockCount, std::uint32_t* version, int* kind,
                              std::uint32_t flags, sLineInfo* lineInfo) {
  // With null time and fix pointers, the ranges asked for by the flags go to the members instead.
  return ReadHeader(report, header, history, systems, lineInfo, nullptr, nullptr, nullptr, nullptr,
                    blockCount, version, kind, flags);
}

bool CKVEDatabase::ReadHeader(const std::string& path, bool exclusive, int report, std::uint32_t flags) {
  return ReadHeader(path, exclusive, report, nullptr, nullptr, nullptr, nullptr, flags);
}

bool CKVEDatabase::ReadHeader(const std::string& path, bool exclusive, int report, CHdrList* header,
                              CHisList* history, CSysDefList* systems, sLineInfo* lineInfo,
                              std::uint32_t flags) {
  return ReadHeader(path, exclusive, report, header, history, systems, lineInfo, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, flags);
}

bool CKVEDatabase::ReadHeader(const std::string& path, bool exclusive, int report, CHdrList* header,
                              CHisList* history, CSysDefList* systems, sLineInfo* lineInfo,
                              SYSTEMTIME* firstTime, SYSTEMTIME* lastTime, std::int32_t* firstFix,
                              std::int32_t* lastFix, std::int32_t* blockCount, std::uint32_t* version,
                              int* kind, std::uint32_t flags) {
  return ReadOpening(path, exclusive, report, [&] {
    return ReadHeader(report, header, history, systems, lineInfo, firstTime, lastTime, firstFix, lastFix,
                      blockCount, version, kind, flags);
  });
}

// Times and fixes each count as a pair, and a single pointer of a pair is ignored. With both pairs
// given a range is read whatever the flags say, and kReadHeartbeatRange just picks where the times
// come from. With one pair, flag bits decide whether it is filled, and the half the caller did not
// ask for goes to the members.
void CKVEDatabase::ReadTimesAndFixes(const CHdrList& list, SYSTEMTIME* firstTime, SYSTEMTIME* lastTime,
                                     std::int32_t* firstFix, std::int32_t* lastFix, std::uint32_t flags) {
  const bool times = firstTime && lastTime;
  const bool fixes = firstFix && lastFix;
  // Cleared on every call, so a break found in an earlier file does not linger. It is passed on
  // only when both pairs are read with the heartbeat range.
  m_heartbeatBreak = HeartbeatChainBreak{};
  if (times && fixes) {
    if (flags & kReadHeartbeatRange)
      ReadFixNumbersAndHeartbeatRange(*this, list, firstFix, lastFix, firstTime, lastTime, &m_heartbeatBreak);
    else
      ReadFixRange(*this, list, firstFix, firstTime, lastFix, lastTime);
  } else if (fixes) {
    if (flags & 1) ReadFixRange(*this, list, firstFix, &m_firstTime, lastFix, &m_lastTime);
  } else if (times) {
    if (flags & 2) ReadFixRange(*this, list, &m_firstFix, firstTime, &m_lastFix, lastTime);
    if (flags & kReadHeartbeatRange) ReadHeartbeatRange(*this, list, firstTime, lastTime);
  }
  if (!times) {
    if (flags & kReadFixRange) ReadFixRange(*this, list, &m_firstFix, &m_firstTime, &m_lastFix, &m_lastTime);
    if (flags & kReadHeartbeatRange) ReadHeartbeatRange(*this, list, &m_firstTime, &m_lastTime);
  }
}

bool CKVEDatabase::ReadHeader(int report, CHdrList* header, CHisList* history, CSysDefList* systems,
                              sLineInfo* lineInfo, SYSTEMTIME* firstTime, SYSTEMTIME* lastTime,
                              std::int32_t* firstFix, std::int32_t* lastFix, std::int32_t* blockCount,
                              std::uint32_t* version, int* kind, std::uint32_t flags) {
  if (m_closed) return false;
  const SaveSection reading(*this);
  try {
    CHdrList scratch;
    // The ranges and the version come from a header list, so one is read even when the caller
    // wants none. Unlike Read, this path makes no version check, so files of other versions can be
    // looked at too.
    CHdrList& list = header ? *header : scratch;
    list.RemoveAll();
    list.ReadBlock(*this, 0, static_cast<int>(HeaderReadMode(flags)));
    if (systems) systems->ReadBlock(*this);
    if (history) history->ReadBlock(*this);
    ReadTimesAndFixes(list, firstTime, lastTime, firstFix, lastFix, flags);
    m_blockCount = ReadBlockCount();
    // Without this GetKind would return the kind remembered from before.
    m_kind = 0;
    GetKind();
    m_version = list.GetDatabaseVersion();
    if (blockCount) *blockCount = m_blockCount;
    if (version) *version = m_version;
    if (kind) *kind = m_kind;
    if (lineInfo && SeekBlock(34)) {
      KveBlockHeader h;
      if (ReadBlockHeader(h) && h.size >= sizeof(sLineInfo)) {
        // The record is taken from the end of the block: if the block is 8 bytes larger than
        // sLineInfo, the first 8 are skipped. A block smaller than the record leaves lineInfo
        // untouched.
        SeekRelative(static_cast<std::int64_t>(h.size) - static_cast<std::int64_t>(sizeof(sLineInfo)));
        if (CKVEFile::Read(lineInfo, sizeof(sLineInfo)) != sizeof(sLineInfo)) Fail("line information cut short");
      }
    }
  } catch (const CKVEFileException& e) {
    return Abandon(report, "Unable to read database\nTerminating application", e);
  }
  return Finish(true);
}

void CKVEDatabase::WriteDefinitions(std::int32_t& added) {
  // The three pointers are used unchecked; Write has made sure of them with HasMainLists(true).
  m_header->WriteBlock(*this, false);
  m_systems->WriteBlock(*this);
  m_history->WriteBlock(*this);
  added += 3;
}

std::uint64_t CKVEDatabase::AppendNewBlocks(const std::vector<BlockInfo>& old, std::uint64_t at) {
  Seek(at);
  std::int32_t added = 0;
  WriteDefinitions(added);
  std::vector<std::int32_t> written;
  WriteDefinitionBlocks(added, written);
  std::uint64_t end = GetPosition();
  // Definition blocks no list of ours rewrote travel unchanged (the first
  // of each id, as readers find them).
  std::set<std::int32_t> rewritten(kMainBlocks);
  rewritten.insert(written.begin(), written.end());
  std::set<std::int32_t> seen;
  std::vector<std::uint8_t> payload;
  for (const BlockInfo& b : old) {
    // Old blocks with ids 1, 12, 12, where no list wrote 12: 1 is a main block and is skipped, the
    // first 12 is copied, the second dropped. Unused blocks go as well, because id 0 is among the
    // main blocks.
    if (rewritten.count(b.id) || IsRawBlock(b.id) || !seen.insert(b.id).second) continue;
    payload.resize(b.size);
    // Past the 8-byte header to the payload. Reading here moves the position away from the append
    // point, so end remembers it.
    Seek(b.at + 8);
    if (CKVEFile::Read(payload.data(), b.size) != b.size) Fail("short read in block " + std::to_string(b.id));
    Seek(end);
    const std::uint64_t start = BeginBlock();
    CKVEFile::Write(payload.data(), payload.size());
    EndBlock(start, payload.size(), b.id);
    end = GetPosition();
  }
  return end;
}

void CKVEDatabase::SwitchToNewBlocks(const SaveSwitch& plan, const std::vector<BlockInfo>& old, std::uint64_t rawEnd,
                                     std::uint64_t newTail) {
  // An example of the single switch: 5 old blocks, 2 of them kept, 1 empty block, and 6 new ones
  // of which 3 have ids the old state has. The count becomes 5 + 1 + 3 = 9. Once the old
  // definitions and the empty block are one unused block, the same 9 covers 2 kept, 1 unused and
  // all 6 new blocks.
  const auto count = static_cast<std::int32_t>(old.size());
  if (plan.oneSwitch) {
    // Count in the empty blocks and the new blocks of ids the old state
    // has: the old definitions stand in front of them and are the ones
    // found. Then one header write makes the old definitions (and the
    // empty blocks) one unused block; the same count then reaches every
    // new block.
    Seek(0);
    WriteValue(count + plan.empties + plan.shadowed);
    // The count goes out before the header that relies on it.
    Flush();
    Seek(rawEnd);
    WriteValue(std::int32_t{0});
    // The size leaves out the header: from rawEnd 1000 to newTail 1300 it is 292, which with the 8
    // header bytes fills the 300.
    WriteValue(static_cast<std::uint32_t>(newTail - rawEnd - 8));
    Flush();
    return;
  }
  // Count in the new blocks of ids the old state has: they stand behind
  // the old ones, so the old definitions are still found. Then retire the
  // old definitions: from there on the new ones are found.
  Seek(0);
  WriteValue(count + plan.shadowed);
  Flush();
  for (const BlockInfo& b : old) {
    // Raw blocks behind the first one hold survey data and keep their ids.
    if (IsRawBlock(b.id) || b.id == 0) continue;
    Seek(b.at);
    // Just the id is overwritten. The size behind it stays, so a walk over the blocks still steps
    // to the next one.
    WriteValue(std::int32_t{0});
  }
  Flush();
  // Ids the old state lacked count in only now: beside the old definitions
  // they would have made a state that reads as whole.
  Seek(0);
  WriteValue(count + plan.Written());
  Flush();
}

// The retired space behind block 7 becomes one unused block (it is one
// after a single switch), and the padding leaves the count: the count is
// then the blocks kept, the new ones and that one. When the new blocks fit
// into the space with room for one filler block, the copies go into it and
// one header write switches over; the originals are then cut off.
void CKVEDatabase::SettleNewBlocks(const SaveSwitch& plan, const std::vector<BlockInfo>& old, std::size_t kept,
                                   std::uint64_t rawEnd, std::uint64_t newTail) {
  const std::uint64_t size = plan.WrittenSize();
  const auto written = static_cast<std::int32_t>(kept) + plan.Written();
  // False when another raw block lies between the kept blocks and the new ones. The space can then
  // not become one unused block without losing that data, so the new blocks stay where they are.
  const bool retiredOnly = std::none_of(old.begin() + static_cast<std::ptrdiff_t>(kept), old.end(),
                                        [](const BlockInfo& b) { return IsRawBlock(b.id); });
  // Nothing counted lies past the new blocks unless padding does.
  if (!plan.oneSwitch || !retiredOnly || newTail == rawEnd) {
    SetLength(newTail + size);
    Flush();
  }
  // Also ends here when there is no space between the raw block and the new blocks to give back.
  if (!retiredOnly || newTail == rawEnd) return;
  // The header first: until the count follows, it counts blocks past the
  // file's end, which every walk stops at.
  Seek(rawEnd);
  WriteValue(std::int32_t{0});
  WriteValue(static_cast<std::uint32_t>(newTail - rawEnd - 8));
  Seek(0);
  // After the longer switch with 5 old, 2 kept and 6 new blocks this lowers the count from 11 to 2
  // + 6 + 1 = 9.
  WriteValue(written + 1);
  Flush();
  // The filler needs 8 bytes for its own header. In a space of 300 bytes, 292 bytes of new blocks
  // just fit and leave a filler of size 0; with 293 the size computed below would wrap around.
  if (size + 8 > newTail - rawEnd) {
    SetLength(newTail + size);
    Flush();
    return;
  }
  // The planned bytes start with the empty blocks, 8 bytes each; the new blocks follow them.
  const std::uint8_t* fresh = plan.bytes.data() + 8 * static_cast<std::size_t>(plan.empties);
  // All but the first header is written first. It lands inside the payload of the unused block, so
  // readers still step over it and find the originals further on.
  Seek(rawEnd + 8);
  CKVEFile::Write(fresh + 8, size - 8);
  WriteValue(std::int32_t{0});
  WriteValue(static_cast<std::uint32_t>(newTail - (rawEnd + size) - 8));
  Flush();
  Seek(rawEnd);
  // This one header turns the unused block into the first new block, and the copies behind it are
  // now the ones found. The count of written + 1 then ends at the filler.
  CKVEFile::Write(fresh, 8);
  Flush();
  Seek(0);
  // The filler leaves the count before the file is cut, so the count does not reach past the end.
  WriteValue(written);
  Flush();
  SetLength(rawEnd + size);
  Flush();
}

bool CKVEDatabase::Write(int report) {
  if (m_closed) return false;
  if (!HasMainLists(true)) return Finish(false);
  const SaveSection saving(*this);
  // Until the switch begins a failed save takes its appended blocks back:
  // the file is then as it was, byte for byte.
  std::optional<std::uint64_t> restore;
  try {
    const std::uint64_t length = GetLength();
    restore = length;
    std::vector<BlockInfo> old = SurveyBlocks(*this);
    const auto rawIt = std::find_if(old.begin(), old.end(), [](const BlockInfo& b) { return b.id == kRawData; });
    // Without a raw block the definitions start right behind the 4-byte count and nothing is kept.
    const std::uint64_t rawEnd = rawIt == old.end() ? 4 : rawIt->End();
    // Everything up to and including the raw block: at index 2 it makes 3 blocks kept.
    const std::size_t kept = rawIt == old.end() ? 0 : static_cast<std::size_t>(rawIt - old.begin()) + 1;
    old.resize(UsedBlockCount(old, kept));
    const std::uint64_t tail = old.empty() ? 4 : old.back().End();

    // 1. The new blocks go behind every byte of the file, where no reader
    // looks, and the switch is planned from them.
    const std::uint64_t appendAt = std::max(tail, length);
    const std::uint64_t appendedEnd = AppendNewBlocks(old, appendAt);
    std::vector<std::uint8_t> appended(appendedEnd - appendAt);
    Seek(appendAt);
    // The plan is made from the bytes as they stand in the file, so a block that cannot be read
    // back stops the save while the old state is still whole.
    if (CKVEFile::Read(appended.data(), appended.size()) != appended.size()) Fail("the new blocks cannot be read back");
    const std::optional<SaveSwitch> planned = PlanSaveSwitch(appended, old, kept);
    if (!planned) Fail("the new blocks cannot be read back");
    const SaveSwitch& plan = *planned;
    // A count past the readers' guard would make the survey unreadable.
    const std::int32_t most = plan.MostCounted(old.size(), kept);
    if (most > kMaxBlocks)
      Fail("the save would count " + std::to_string(most) + " blocks, more than the " + std::to_string(kMaxBlocks) +
           " a reader takes; the file is left as it was");
    // From here on the counted part of the file changes, so cutting it to its old length would no
    // longer restore it.
    restore.reset();

    // 2. Free blocks behind the last used one leave the count, and the new
    // blocks, in the order the switch needs, go behind the used ones.
    if (ReadBlockCount() != static_cast<std::int32_t>(old.size())) {
      Seek(0);
      WriteValue(static_cast<std::int32_t>(old.size()));
      Flush();
    }
    // This may overwrite the blocks appended in step 1. They are held in plan.bytes by now, so the
    // overlap does no harm.
    Seek(tail);
    CKVEFile::Write(plan.bytes.data(), plan.bytes.size());
    Flush();
    const std::uint64_t newTail = tail + 8 * static_cast<std::uint64_t>(plan.empties);

    // 3. The switch, then the new blocks' place.
    SwitchToNewBlocks(plan, old, rawEnd, newTail);
    SettleNewBlocks(plan, old, kept, rawEnd, newTail);
  } catch (const CKVEFileException& e) {
    // Must come before Abandon, which closes the file. An exception from SetLength is swallowed so
    // that the first failure is the one reported.
    if (restore && IsOpen()) {
      try {
        SetLength(*restore);
      } catch (const CKVEFileException&) {
      }
    }
    return Abandon(report, "Unable to save database", e);
  }
  return Finish(true);
}

bool CKVEDatabase::ReadHeaderList(const std::string& path, CHdrList* header, std::uint32_t flags) {
  return ReadOpening(path, false, 0, [&] {
    // Attaches the header alone, so the read fills no other main list. A null header keeps the
    // lists attached earlier.
    if (header) {
      m_header = header;
      m_history = nullptr;
      m_systems = nullptr;
      m_objects = nullptr;
      m_observations = nullptr;
      m_nodes = nullptr;
    }
    return Read(0, flags);
  });
}

bool CKVEDatabase::ReadMain(const std::string& path, bool exclusive, int report, CHdrList* header,
                            CHisList* history, CSysDefList* systems, CObjDefList* objects,
                            CObsDefList* observations, CNodeDefList* nodes, std::uint32_t flags) {
  return ReadOpening(path, exclusive, report, [&] {
    // The pointers stay attached after the call, so the lists must live as long as later reads or
    // saves may use them.
    if (header) AttachMainLists(header, history, systems, objects, observations, nodes);
    return Read(report, flags);
  });
}

bool CKVEDatabase::Save(const std::string& path, bool exclusive, int report, CHdrList* header,
                        CHisList* history, CSysDefList* systems, CObjDefList* objects,
                        CObsDefList* observations, CNodeDefList* nodes) {
  // Opened for writing, so a missing file is created. Write closes it again whether or not the
  // save succeeds.
  if (!Open(path, false, exclusive, report)) return false;
  if (header) AttachMainLists(header, history, systems, objects, observations, nodes);
  return Write(report);
}

bool CKVEDatabase::ReadDefinitions(const std::string& path, bool exclusive, int report,
                                   const DatabaseDefinitionLists& lists, std::uint32_t flags) {
  return ReadOpening(path, exclusive, report, [&] {
    // The computations pointer stands for the whole set: without it the other pointers in lists
    // are ignored and those attached earlier stay.
    if (lists.computations) AttachLists(lists);
    return Read(report, flags);
  });
}

bool CKVEDatabase::Load(const std::string& path, bool exclusive, int report, CHdrList* header,
                        CHisList* history, CSysDefList* systems, CObjDefList* objects,
                        CObsDefList* observations, CNodeDefList* nodes,
                        const DatabaseDefinitionLists& lists, std::uint32_t flags) {
  return ReadOpening(path, exclusive, report, [&] {
    if (header) AttachMainLists(header, history, systems, objects, observations, nodes);
    if (lists.computations) AttachLists(lists);
    return Read(report, flags);
  });
}

bool CKVEDatabase::Save(const std::string& path, bool exclusive, int report, CHdrList* header,
                        CHisList* history, CSysDefList* systems, CObjDefList* objects,
                        CObsDefList* observations, CNodeDefList* nodes,
                        const DatabaseDefinitionLists& lists) {
  if (!Open(path, false, exclusive, report)) return false;
  // With a null header the save uses the main lists attached before; Write refuses if header,
  // history, systems or objects is missing.
  if (header) AttachMainLists(header, history, systems, objects, observations, nodes);
  if (lists.computations) AttachLists(lists);
  return Write(report);
}
