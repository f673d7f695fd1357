/*
 * Inspects, upgrades, backs up and copies survey database files, and stamps their history. An
 * upgrade or a resave loads the whole database into an AllDatabaseLists and writes it out again,
 * whereas the stamp and the definition copy work block by block on open CKVEFile objects. The file
 * starts with a 32-bit block count, which has to be raised whenever a block is added. Functions
 * that take a path report failure through their result; those handed an open CKVEFile let its
 * exceptions pass to the caller.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/TimeTexts.h"
#include "platform/UnitLibrary.h"
#include "surveydb/AllDatabaseLists.h"
#include "surveydb/CDbMetaInformation.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/DatabaseUpgradeHooks.h"
#include "surveydb/FixedText.h"
#include "surveydb/SurveyLog.h"
#include "surveydb/TypeCodes.h"

namespace fs = std::filesystem;

namespace {

// All nineteen lists: an upgrade rewrites every block in its current form
// (a block carried unchanged would keep a layout that the new version
// number no longer announces, e.g. the short echosounder records).
bool ReadAll(CKVEDatabase& db, const std::string& path, AllDatabaseLists& l, std::uint32_t flags) {
  return db.Load(path, false, 0, &l.header, &l.history, &l.systems, &l.objects, &l.observations,
                 &l.nodes, l.Definitions(), flags);
}

// The header is a parameter of its own so that Resave can write another header list with the lists
// just loaded.
bool SaveAll(const std::string& path, AllDatabaseLists& l, CHdrList* header) {
  CKVEDatabase writer;
  return writer.Save(path, true, 0, header, &l.history, &l.systems, &l.objects, &l.observations,
                     &l.nodes, l.Definitions());
}

// Compares device and inode, so two spellings of a path or a link to the file count as the same.
// When either path cannot be examined, for instance because the target does not exist yet, the
// answer is false.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

std::string DatabaseKindText(int kind) {
  switch (kind) {
    case 0: return "Undefined";
    case 1: return "Template Database";
    case 2: return "Recorded Database";
    case 3: return "Results Database";
    default: return "Unknown";
  }
}

std::string SessionModeText(int mode) {
  switch (mode) {
    case 0: return "Undefined";
    case 1: return "Online";
    case 2: return "Replay";
    case 3: return "Process";
    default: return "Unknown";
  }
}

std::string UpgradeErrorText(int code) {
  switch (code) {
    case 0: return "";
    case 1: return "Unable to load database";
    case 2: return "Unable to save database";
    case 3: return "Unable to backup database";
    case 4: return "Unable to unlock database";
    default: return "Unknown error";
  }
}

// Yields the numbers that DatabaseKindText names, but only 0 to 2: a file with block 7 is a
// recorded database (2), one without it a template (1). A file that does not open, has an
// incomplete block chain or throws while being read gives 0.
int CKVEDatabase::GetDatabaseKind(const std::string& path) {
  CKVEFile f;
  if (!f.Open(path, CKVEFile::modeRead)) return 0;
  const CKVEFile::SaveSection reading(f);
  try {
    if (!f.IsBlockChainComplete()) return 0;
    return f.SeekBlock(7) ? 2 : 1;
  } catch (const CKVEFileException&) {
    return 0;
  }
}

namespace {

// The version of a database whose header list reads; 0 when it does not.
std::uint32_t VersionOf(const std::string& path, bool& read) {
  CKVEDatabase db;
  CHdrList header;
  read = db.ReadHeaderList(path, &header, 0);
  return read ? db.GetVersion() : header.GetDatabaseVersion();
}

}  // namespace

bool CKVEDatabase::IsOlderFormat(const std::string& path) {
  bool read;
  const std::uint32_t v = VersionOf(path, read);
  return read && v < kCurrentVersion;
}

bool CKVEDatabase::IsCurrentFormat(const std::string& path) {
  bool read;
  const std::uint32_t v = VersionOf(path, read);
  return read && v == kCurrentVersion;
}

bool CKVEDatabase::IsNewerFormat(const std::string& path) {
  bool read;
  // Unlike the two tests above, this one does not look at read: a version above the current one
  // found in the header list counts even when the list as a whole was not read.
  return VersionOf(path, read) > kCurrentVersion;
}

// For "jobs/a.db" the copy is "jobs/Backup/a.db_backup". There is one backup per file name without
// extension, and a later backup replaces it. The error text is cleared on success.
bool BackupDatabase(const std::string& path, std::string& errorText) {
  const fs::path source(path);
  const fs::path folder = source.parent_path() / "Backup";
  const fs::path target = folder / source.filename().replace_extension("db_backup");
  std::error_code ec;
  if (!fs::exists(folder, ec)) fs::create_directory(folder, ec);
  // A folder that could not be made leaves its error in ec, which skips the copy and ends up in
  // the message below.
  if (!ec) fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    errorText = "Backup database " + source.string() + " to " + target.string() + " failed (" +
                ec.message() + ")";
    return false;
  }
  errorText.clear();
  return true;
}

// Nothing is written until the whole database has loaded and a backup exists, so codes 1 and 3
// mean that the upgrade has not saved anything. The code is one that UpgradeErrorText can put into
// words.
bool CKVEDatabase::Upgrade(const std::string& path, std::uint32_t flags, int& code) {
  code = 0;
  AllDatabaseLists l;
  CKVEDatabase reader;
  if (!ReadAll(reader, path, l, flags)) {
    code = 1;
    return false;
  }
  // A database that is already current, or newer than this program, counts as success and returns
  // before the backup, without being rewritten.
  if (reader.GetVersion() >= kCurrentVersion) return true;
  std::string error;
  if (!BackupDatabase(path, error)) {
    code = 3;
    return false;
  }
  l.header.SetCurrentVersion(true);
  // The coordinate-system text (record 272) is made by the geodesy library
  // through the hook it installs; it logs its own failures.
  if (const GeodesyWktUpgradeHook hook = GetGeodesyWktUpgradeHook())
    hook(l.header, path);
  // The hook's return value is not used; counting the records also covers the case where no hook
  // is installed. A missing record is only logged and does not stop the upgrade.
  if (l.header.CountRecords(272) == 0)
    SurveyLog(1, SurveyLogLevel::Info,
              "Database " + path + " upgraded without a coordinate-system text record (272)");
  // By now the backup holds the database as it was before the upgrade, which is what remains to go
  // back to if this save fails.
  if (!SaveAll(path, l, &l.header)) {
    code = 2;
    return false;
  }
  return true;
}

bool CKVEDatabase::Upgrade(const std::string& path, std::uint32_t flags) {
  int code = 0;
  return Upgrade(path, flags, code);
}

// On success the message becomes empty, because code 0 maps to an empty text.
bool CKVEDatabase::Upgrade(const std::string& path, std::uint32_t flags, std::string& message) {
  int code = 0;
  const bool ok = Upgrade(path, flags, code);
  message = UpgradeErrorText(code);
  return ok;
}

// Makes no backup and does not check the version. A null replacement keeps the header list that
// was loaded from the file.
bool CKVEDatabase::Resave(const std::string& path, CHdrList* replacement) {
  AllDatabaseLists l;
  CKVEDatabase reader;
  if (!ReadAll(reader, path, l, 0)) return false;
  return SaveAll(path, l, replacement ? replacement : &l.header);
}

std::uint32_t ReadDatabaseVersion(CKVEFile& file) {
  CHdrList header;
  header.ReadBlock(file, 0, 1);
  return header.GetDatabaseVersion();
}

std::string ReadVersionText(CKVEFile& file) {
  CHdrList header;
  header.ReadBlock(file, 0, 1);
  return header.GetVersionText();
}

std::string ReadSurveyUnitName(const std::string& path) {
  // Reading needs no write access: the file and its attributes stay as
  // they are.
  CKVEFile f;
  if (!f.Open(path, CKVEFile::modeRead)) return "";
  const CKVEFile::SaveSection reading(f);
  try {
    CHdrList header;
    header.ReadBlock(f, 0, 1);
    return header.GetSurveyUnitName();
  } catch (const CKVEFileException&) {
    return "";
  }
}

// Adds one entry to the history block. The block is overwritten where it stands if its id and size
// match what is written now; otherwise a new block goes to the end of the file and the old one is
// retired.
bool StampHistory(const std::string& path, int action, std::int32_t reserved) {
  CKVEFile f;
  if (!f.Open(path, CKVEFile::modeReadWrite)) {
    SurveyLog(1, SurveyLogLevel::Error, "Unable to write to database " + path);
    return false;
  }
  // Deny-write: a program that holds the database exclusively is its only
  // writer.
  if (const std::string holder = f.TakeWriterLock(); !holder.empty()) {
    SurveyLog(1, SurveyLogLevel::Error, "Unable to write to database " + path + "\nThe file is in use by " + holder);
    return false;
  }
  const CKVEFile::SaveSection stamping(f);
  try {
    CHisList history;
    const std::int32_t found = history.ReadBlock(f);
    history.AddEntry(action, reserved, nullptr, false);
    if (found == CHisList::kBlockId && f.SeekBlock(CHisList::kBlockId)) {
      // Reading the block header moves the file position, so the start is remembered here and
      // sought again before the block is overwritten.
      const std::uint64_t at = f.GetPosition();
      KveBlockHeader h;
      f.ReadBlockHeader(h);
      // In place only when the block has exactly the size we write; any
      // other size would overrun the next block.
      if (h.size == sizeof(sHisEntry) * CHisList::kSlots) {
        f.Seek(at);
        history.WriteBlock(f);
        f.Flush();
        return true;
      }
    }
    // Append a new block 35 first, count it, then retire the old one.
    const std::int32_t count = f.ReadBlockCount();
    f.SeekToEnd();
    const std::uint64_t end = f.GetPosition();
    f.SetLength(end);
    history.WriteBlock(f);
    // Flushed before the count is raised, so that the count does not announce a block that has yet
    // to be written.
    f.Flush();
    f.Seek(0);
    // The retired block keeps its place in the file and stays counted: 12 blocks become 13,
    // although one of them now has the id 0.
    f.WriteValue(count + 1);
    f.Flush();
    if (found != 0 && f.SeekBlock(found)) {
      const std::uint64_t at = f.GetPosition();
      // The search can also meet the block just appended when both have the same id. Only a block
      // that starts before the old end of file is the previous one and may be zeroed.
      if (at < end) {
        f.Seek(at);
        f.WriteValue(std::int32_t{0});
      }
    }
    f.Flush();
    return true;
  } catch (const CKVEFileException& e) {
    SurveyLog(1, SurveyLogLevel::Error, "Unable to write to database " + path + " (" + e.what() + ")");
    return false;
  }
}

namespace {

// A new database made from another one describes the program and machine
// that made it in its meta data record.
void FillMetaData(CHdrList& header) {
  sHdrEntry* meta = header.FindEntry(233, 1);
  // FillMetaDataRecord gets a bare pointer and cannot check the length itself, so a record shorter
  // than 1280 bytes is left as it is.
  if (!meta || meta->data.size() < 1280) return;
  CDbMetaInformation info;
  info.ReadInstalledVersion(true);
  info.ReadOsVersion(true);
  info.FillMetaDataRecord(meta->data.data());
}

int CopyHeaderBlocksFilled(CKVEFile& source, CKVEFile* target, int report, int upgradeMode,
                           bool clearLinks, bool fillMetaData) {
  if (!target) return 0;
  CHdrList header;
  header.ReadBlock(source, report, upgradeMode);
  if (fillMetaData) FillMetaData(header);
  CSysDefList systems;
  systems.ReadBlock(source);
  CHisList history;
  // The source's history is not carried over: the new database starts its own, with a single entry
  // of action 2.
  history.AddEntry(2, 0, nullptr, false);
  header.WriteBlock(*target, clearLinks);
  systems.WriteBlock(*target);
  history.WriteBlock(*target);
  // The number of blocks written, which the caller adds to its block count. Keep it in step with
  // the writes above.
  return 3;
}

}  // namespace

int CopyHeaderBlocks(CKVEFile& source, CKVEFile* target, int report, int upgradeMode, bool clearLinks) {
  return CopyHeaderBlocksFilled(source, target, report, upgradeMode, clearLinks, false);
}

// Builds the new database in a temporary file and renames it over the target at the end, so a
// failure while copying leaves an existing target as it was.
bool CopyDatabaseDefinitions(const std::string& sourcePath, const std::string& targetPath,
                             const std::vector<std::int32_t>& blockIds) {
  // Creating the target truncates it: the same file under another name
  // would lose its recorded data.
  if (SameFile(sourcePath, targetPath)) return false;
  // The source is read deny-write, and a target that a program holds
  // exclusively is not replaced under it.
  CKVEFile source, target, replaced;
  if (!source.Open(sourcePath, CKVEFile::modeRead) || !source.TakeWriterLock().empty()) return false;
  // A target that cannot be opened, such as one that does not exist yet, passes this test; only
  // one held by another program stops the copy.
  if (replaced.Open(targetPath, CKVEFile::modeRead) && !replaced.TakeWriterLock().empty()) return false;
  // The temporary file lies in the target's own folder, so the rename stays within one directory.
  const fs::path temp = targetPath + ".tmp";
  if (!target.Open(temp, CKVEFile::modeCreate)) return false;
  const CKVEFile::SaveSection reading(source);
  try {
    // Holds the place of the block count, which is known only after the blocks have been copied
    // and is written over this zero below.
    target.WriteValue(std::int32_t{0});
    std::int32_t count = CopyHeaderBlocksFilled(source, &target, 1, 2, true, true);
    // Blocks are copied in the order of this list, not of blockIds, and ids outside it are
    // ignored. If blockIds is 36, 32 and 7 and the source has 32 but not 36, the count becomes 3 +
    // 1 = 4.
    for (std::int32_t id : {34, 32, 19, 23, 36, 31, 39, 41, 42, 44}) {
      if (std::find(blockIds.begin(), blockIds.end(), id) == blockIds.end()) continue;
      count += source.CopyBlock(&target, id) ? 1 : 0;
    }
    target.Seek(0);
    target.WriteValue(count);
    target.Flush();
    target.Close();
    fs::rename(temp, targetPath);
    // The rename throws on failure as well, so it too ends here and the temporary file is removed.
    return true;
  } catch (const std::exception&) {
    target.Close();
    std::error_code ec;
    fs::remove(temp, ec);
    return false;
  }
}

// Brings the entries of changed up to date from observations and carries the two tags of USBL
// observations into the matching header records. The result tells whether a tag in the header
// changed, not whether an entry of changed did.
bool UpdateUsblHeaderRecords(const CObsDefList& observations, CObsDefList& changed, CHdrList& header,
                             const CSysDefList& systems, const CNodeDefList& nodes) {
  // Record 260 takes precedence over 128 and has another layout: its tags start at bytes 16 and
  // 27, those of record 128 at bytes 12 and 23.
  const bool current = header.CountRecords(260) > 0;
  const std::int32_t id = current ? 260 : 128;
  const std::int32_t size = current ? 72 : 36;
  const std::size_t nodeAt = current ? 12 : 8, tagAt = current ? 16 : 12;
  CHdrSubList records(id, header, size);
  bool tagChanged = false;
  for (const auto& c : changed) {
    const sObsDef* o = observations.FindObservation(c->nObsId);
    if (!o || std::memcmp(o, c.get(), sizeof(sObsDef)) == 0) continue;
    *c = *o;
    // The entry in changed has been refreshed by this point, also for observations that are not
    // USBL or have no target node.
    const sNodeDef* node = nodes.FindNode(o->nToNodeId);
    if (!IsUsblObservation(*o) || !node) continue;
    for (std::size_t i = 0; i < records.GetCount(); ++i) {
      std::uint8_t* r = records.GetItem(i);
      const std::int32_t system = current ? systems.FindUsblSystemId(r) : systems.FindUsblSystemIdByKeys(r);
      std::int32_t number;
      std::memcpy(&number, r + nodeAt, 4);
      if (system != o->nSystemId || number != node->nNodeNumber) continue;
      for (int t = 0; t < 2; ++t) {
        char* field = reinterpret_cast<char*>(r + tagAt + 11 * t);
        const std::string tag = FixedText(t == 0 ? o->szTag1 : o->szTag2);
        if (FixedText(field, 11) == tag) continue;
        // Clearing all 11 bytes and copying at most 10 keeps a terminating zero and leaves nothing
        // of a longer old tag behind.
        std::memset(field, 0, 11);
        std::memcpy(field, tag.data(), std::min<std::size_t>(tag.size(), 10));
        tagChanged = true;
      }
    }
  }
  header.ReplaceRecords(records, id, size);
  return tagChanged;
}
