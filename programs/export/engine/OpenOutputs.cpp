#include "programs/export/engine/OpenOutputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <random>
#include <string_view>

#include "core/ReplaceFile.h"
#include "platform/WriterLock.h"

namespace {

constexpr std::size_t kBlock = 1 << 16;
// Written bytes handed to the disk at a time while the run goes on.
constexpr std::uint64_t kWriteBack = std::uint64_t{1} << 20;

std::string Reason(const std::string& path, const char* what) {
  return path + ": " + what + ": " + std::strerror(errno);
}

// The folder of the output `path` synced, so that its new name lasts.
void SyncFolderOf(const std::string& path) { Kve::SyncFolder(std::filesystem::path(path).parent_path()); }

// A hidden name beside the output that fits wherever the output's own name
// does: a long name gives up its end to the mark (the random part keeps
// it apart from another output's).
std::string AsidePattern(const std::filesystem::path& output) {
  constexpr std::string_view kMark = ".tarnik-XXXXXX";
  const std::size_t room = NAME_MAX - 1 - kMark.size();
  return (output.parent_path() / ("." + output.filename().string().substr(0, room) + std::string(kMark))).string();
}

// A fresh hidden name beside the output, made without a descriptor: a run
// out of descriptors still names what it finished.
std::string AsideName(const std::filesystem::path& output) {
  static std::mt19937_64 random{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string name = AsidePattern(output);
  for (std::size_t at = name.size() - 6; at < name.size(); ++at) name[at] = kLetters[random() % (sizeof kLetters - 1)];
  return name;
}

// Gives the unnamed file `name`, without a descriptor (a run out of them
// still names what it finished).
bool LinkUnnamed(const OpenOutput& o, const std::string& name) {
  const std::string fdPath = "/proc/self/fd/" + std::to_string(o.fd);
  return ::linkat(o.fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ||
         ::linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool FolderFull() { return errno == ENOSPC || errno == EDQUOT; }

// A folder on a full disk may have no room for one more name while the
// output's own name stands: the finished file then takes that name
// directly, or the place of the old file it replaces (whose entry it
// reuses), so that it is never lost for want of a name.
bool TakeOwnName(OpenOutput& o, bool& oldRemoved) {
  oldRemoved = false;
  if (LinkUnnamed(o, o.diskPath)) return true;
  struct stat st{};
  if (errno != EEXIST || ::lstat(o.diskPath.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
    return false;
  if (::unlink(o.diskPath.c_str()) != 0) return false;
  oldRemoved = true;
  return LinkUnnamed(o, o.diskPath);
}

// Links the complete unnamed file to a fresh hidden name beside the output,
// from where it is renamed over the output; true with the output's own
// name in `inPlace` where only that name had room.
bool NameUnnamed(OpenOutput& o, bool& inPlace, std::string& error) {
  inPlace = false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = AsideName(o.diskPath);
    if (LinkUnnamed(o, name)) {
      o.writePath = name;
      return true;
    }
    if (errno != EEXIST) break;
  }
  bool oldRemoved = false;
  if (FolderFull()) {
    const int full = errno;
    if (TakeOwnName(o, oldRemoved)) {
      o.writePath = o.diskPath;
      inPlace = true;
      return true;
    }
    errno = full;
  }
  error = Reason(o.diskPath, "cannot be replaced") + "; the finished file could be given no name" +
          (oldRemoved ? ", and the old file is removed" : "");
  return false;
}

}  // namespace

OpenOutput* OpenOutputMap::Find(const std::string& path) {
  if (m_last && m_last->first == path) return m_last->second.get();
  const auto it = m_map.find(path);
  if (it == m_map.end()) return nullptr;
  m_last = &*it;
  return m_last->second.get();
}

OpenOutput* OpenOutputMap::Open(const std::string& path, bool overwrite, std::string& error) {
  if (path.empty()) return nullptr;
  if (OpenOutput* found = Find(path)) return found;
  auto out = std::make_unique<OpenOutput>();
  out->path = path;
  out->diskPath = path;  // (built as the disk names it)
  out->aside = overwrite;
  std::error_code ec;
  const std::filesystem::path p(out->diskPath);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  if (overwrite) {
    // A file without a name dies with the process, even with kill -9; it
    // gets a name only when it is complete. File systems without unnamed
    // files get a hidden one beside the output.
    const std::string folder = p.has_parent_path() ? p.parent_path().string() : std::string(".");
    // The name is given only at the close: one the folder cannot hold is
    // refused now, so that no record is counted for a file never made.
    const long longestName = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longestName > 0 && p.filename().string().size() > static_cast<std::size_t>(longestName)) {
      errno = ENAMETOOLONG;
      error = Reason(out->diskPath, "cannot be written");
      return nullptr;
    }
    out->fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (out->fd < 0) {
      std::string pattern = AsidePattern(p);
      out->fd = ::mkstemp(pattern.data());
      out->writePath = pattern;
    }
    if (out->fd < 0) {
      error = Reason(out->diskPath, "cannot be written");
      return nullptr;
    }
    ::fchmod(out->fd, 0644);
  } else {
    // A file this run creates is removed again when the run fails.
    out->writePath = out->diskPath;
    out->fd = ::open(out->diskPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    out->created = out->fd >= 0;
    // Without O_NONBLOCK a FIFO's open would wait for a reader for ever;
    // the check below refuses it (and any other file that is not regular).
    if (out->fd < 0 && errno == EEXIST) out->fd = ::open(out->diskPath.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (out->fd < 0 && errno == ENXIO) {
      error = out->diskPath + ": is not a regular file";
      return nullptr;
    }
    if (out->fd < 0) {
      error = Reason(out->diskPath, "cannot be opened for writing");
      return nullptr;
    }
  }
  if (const std::string holder = Kve::Platform::TakeWriterLock(out->fd); !holder.empty()) {
    error = out->diskPath + ": is being written by " + holder;
    ::close(out->fd);
    if (overwrite && !out->writePath.empty()) ::unlink(out->writePath.c_str());
    return nullptr;
  }
  if (!overwrite) {
    struct stat st{};
    if (::fstat(out->fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      error = out->diskPath + ": is not a regular file";
      ::close(out->fd);
      return nullptr;
    }
    out->startLength = static_cast<std::uint64_t>(st.st_size);
    ::lseek(out->fd, 0, SEEK_END);
    ::fcntl(out->fd, F_SETFL, ::fcntl(out->fd, F_GETFL) & ~O_NONBLOCK);
  }
  OpenOutput* raw = out.get();
  m_map[path] = std::move(out);
  return raw;
}

bool OpenOutputMap::Flush(OpenOutput& o, std::string& error) {
  std::size_t done = 0;
  while (done < o.pending.size()) {
    const ssize_t n = ::write(o.fd, o.pending.data() + done, o.pending.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = Reason(o.diskPath, "cannot be written");
      o.failed = true;
      o.pending.clear();
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  o.pending.clear();
  // The sync at the close waits for every byte to reach the disk: started
  // now, the disk writes them while the run composes the next records, and
  // the close waits only for the last. An error here is the sync's to tell.
  o.unsynced += done;
  if (o.unsynced >= kWriteBack) {
    ::sync_file_range(o.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    o.unsynced = 0;
  }
  return true;
}

bool OpenOutputMap::Write(OpenOutput& o, const std::string& text, std::string& error) {
  if (o.failed) return false;
  o.pending += text;
  if (o.pending.size() < kBlock) return true;
  return Flush(o, error);
}

bool OpenOutputMap::Patch(OpenOutput& o, std::int64_t offset, const std::string& text, std::string& error) {
  if (o.failed || offset < 0) return false;
  if (!Flush(o, error)) return false;
  const auto at = static_cast<off_t>(offset + static_cast<std::int64_t>(o.aside ? 0 : o.startLength));
  if (::pwrite(o.fd, text.data(), text.size(), at) != static_cast<ssize_t>(text.size())) {
    error = Reason(o.diskPath, "cannot be written");
    o.failed = true;
    return false;
  }
  return true;
}

bool OpenOutputMap::CloseOne(OpenOutput& o, std::string& error) {
  if (o.fd < 0) return !o.failed;
  bool ok = !o.failed && Flush(o, error);
  if (ok && ::fsync(o.fd) != 0) {
    error = Reason(o.diskPath, "cannot be written");
    ok = false;
  }
  if (!ok && !o.aside) {
    // Keep the old bytes exactly: drop what this run appended, or the file
    // this run created.
    if (o.created)
      ::unlink(o.diskPath.c_str());
    else if (::ftruncate(o.fd, static_cast<off_t>(o.startLength)) == 0)
      ::fsync(o.fd);
  }
  bool inPlace = false;
  if (ok && o.aside && o.writePath.empty() && !NameUnnamed(o, inPlace, error)) ok = false;
  // A complete file that cannot take its name keeps the one it has, told:
  // what the run finished is not lost.
  if (ok && o.aside && !inPlace && ::rename(o.writePath.c_str(), o.diskPath.c_str()) != 0) {
    error = Reason(o.diskPath, "cannot be replaced") + "; the finished file is kept as " + o.writePath;
    SyncFolderOf(o.writePath);
    ::close(o.fd);
    o.fd = -1;
    return false;
  }
  if (!ok && o.aside && !o.writePath.empty()) ::unlink(o.writePath.c_str());
  // The folder holds the name of a file put in place or created by the
  // run: without its sync a power cut may bring the old file back, or
  // take the new one away.
  if (ok && (o.aside || o.created)) SyncFolderOf(o.diskPath);
  ::close(o.fd);
  o.fd = -1;
  return ok;
}

bool OpenOutputMap::Close(const std::string& path, std::string& error) {
  const auto it = m_map.find(path);
  if (it == m_map.end()) return true;
  const bool ok = CloseOne(*it->second, error);
  m_last = nullptr;
  m_map.erase(it);
  return ok;
}

bool OpenOutputMap::CloseAll(std::string* error) {
  bool ok = true;
  for (auto& [path, o] : m_map) {
    std::string e;
    if (!CloseOne(*o, e) && ok) {
      ok = false;
      if (error) *error = e;
    }
  }
  m_last = nullptr;
  m_map.clear();
  return ok;
}

void OpenOutputMap::Abandon() {
  for (auto& [path, o] : m_map) {
    o->failed = true;
    o->pending.clear();
    std::string ignored;
    CloseOne(*o, ignored);
  }
  m_last = nullptr;
  m_map.clear();
}
