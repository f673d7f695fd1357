#include "programs/export/engine/OpenOutputs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

constexpr std::size_t kBlock = 1 << 16;

std::string Reason(const std::string& path, const char* what) {
  return path + ": " + what + ": " + std::strerror(errno);
}

void SyncFolder(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

OpenOutput* OpenOutputMap::Find(const std::string& path) {
  const auto it = m_map.find(path);
  return it == m_map.end() ? nullptr : it->second.get();
}

OpenOutput* OpenOutputMap::Open(const std::string& path, bool overwrite, std::string& error) {
  if (path.empty()) return nullptr;
  if (OpenOutput* found = Find(path)) return found;
  auto out = std::make_unique<OpenOutput>();
  out->path = path;
  out->aside = overwrite;
  std::error_code ec;
  const std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  if (overwrite) {
    std::string pattern = (p.parent_path() / ("." + p.filename().string() + ".tarnik-XXXXXX")).string();
    out->fd = ::mkstemp(pattern.data());
    out->writePath = pattern;
    if (out->fd < 0) {
      error = Reason(path, "cannot be written");
      return nullptr;
    }
    ::fchmod(out->fd, 0644);
  } else {
    out->writePath = path;
    out->fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (out->fd < 0) {
      error = Reason(path, "cannot be opened for writing");
      return nullptr;
    }
  }
  if (::flock(out->fd, LOCK_EX | LOCK_NB) != 0) {
    error = path + ": is being written by another program";
    ::close(out->fd);
    if (overwrite) ::unlink(out->writePath.c_str());
    return nullptr;
  }
  if (!overwrite) {
    struct stat st{};
    if (::fstat(out->fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      error = path + ": is not a regular file";
      ::close(out->fd);
      return nullptr;
    }
    out->startLength = static_cast<std::uint64_t>(st.st_size);
    ::lseek(out->fd, 0, SEEK_END);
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
      error = Reason(o.path, "cannot be written");
      o.failed = true;
      o.pending.clear();
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  o.pending.clear();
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
    error = Reason(o.path, "cannot be written");
    o.failed = true;
    return false;
  }
  return true;
}

bool OpenOutputMap::CloseOne(OpenOutput& o, std::string& error) {
  if (o.fd < 0) return !o.failed;
  bool ok = !o.failed && Flush(o, error);
  if (ok && ::fsync(o.fd) != 0) {
    error = Reason(o.path, "cannot be written");
    ok = false;
  }
  if (!ok && !o.aside) {
    // Keep the old bytes exactly: drop what this run appended.
    if (::ftruncate(o.fd, static_cast<off_t>(o.startLength)) == 0) ::fsync(o.fd);
  }
  if (ok && o.aside && ::rename(o.writePath.c_str(), o.path.c_str()) != 0) {
    error = Reason(o.path, "cannot be replaced");
    ok = false;
  }
  if (!ok && o.aside) ::unlink(o.writePath.c_str());
  if (ok && o.aside) SyncFolder(o.path);
  ::close(o.fd);
  o.fd = -1;
  return ok;
}

bool OpenOutputMap::Close(const std::string& path, std::string& error) {
  const auto it = m_map.find(path);
  if (it == m_map.end()) return true;
  const bool ok = CloseOne(*it->second, error);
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
  m_map.clear();
}
