/*
 * Builds survey files byte by byte, gives them a folder that vanishes after the test, and fetches
 * values from Python scripts. Bytes grows a buffer through chained calls, with block() nesting one
 * buffer in another behind its id and size, and writeTo() stores the result. Put and Get work on
 * single fields at given offsets of a record. RunOracle hands its command to RunCommand and parses
 * the standard output as JSON.
 */
#pragma once
// Helpers of the survey database tests: a temporary folder, raw little-endian
// file building, and the Python oracle.
#include <json/json.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace surveydb_test {

class TempDir {
 public:
  // `base` "/dev/shm" for a test whose many syncs would wait for a disk.
  explicit TempDir(const std::string& base = "/tmp") {
    std::string tmpl = base + "/kve_surveydb_XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs the writable buffer of tmpl.
    m_path = mkdtemp(tmpl.data());
  }
  // Deletes the folder with its contents; a file object using it should be destroyed first.
  ~TempDir() { std::filesystem::remove_all(m_path); }
  const std::filesystem::path& path() const { return m_path; }
  std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

 private:
  std::filesystem::path m_path;
};

// A field of a raw record, in this machine's byte order (little-endian, as
// the records are stored).
template <typename T>
void Put(std::vector<std::uint8_t>& r, std::size_t at, T v) {
  std::memcpy(r.data() + at, &v, sizeof v);
}
template <typename T>
T Get(const std::uint8_t* p, std::size_t at) {
  T v;
  std::memcpy(&v, p + at, sizeof v);
  return v;
}

// Little-endian byte builder.
class Bytes {
 public:
  template <typename T>
  Bytes& put(T v) {
    // The argument's type sets how many bytes are appended, which is why callers spell out
    // std::int32_t or std::uint8_t.
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    m_data.insert(m_data.end(), p, p + sizeof v);
    return *this;
  }
  Bytes& raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    m_data.insert(m_data.end(), b, b + n);
    return *this;
  }
  Bytes& raw(const Bytes& other) { return raw(other.data().data(), other.data().size()); }
  Bytes& zeros(std::size_t n) {
    m_data.insert(m_data.end(), n, 0);
    return *this;
  }
  Bytes& block(std::int32_t id, const Bytes& payload) {
    // The stored size counts the payload alone, without the 8 bytes of id and size.
    put(id).put(static_cast<std::uint32_t>(payload.size()));
    return raw(payload);
  }
  const std::vector<std::uint8_t>& data() const { return m_data; }
  std::size_t size() const { return m_data.size(); }
  void writeTo(const std::filesystem::path& p) const {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(m_data.data()), static_cast<std::streamsize>(m_data.size()));
  }

 private:
  std::vector<std::uint8_t> m_data;
};

inline std::string RunCommand(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  // A command that cannot be started gives the same empty text as one that prints nothing.
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

inline Json::Value RunOracle(const std::string& script, const std::string& args) {
  const std::string cmd = "/usr/bin/python3 " + std::string(KVE_TEST_DATA_DIR) + "/" + script +
                          " " + args;
  const std::string text = RunCommand(cmd);
  Json::Value v;
  Json::CharReaderBuilder b;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(b.newCharReader());
  reader->parse(text.data(), text.data() + text.size(), &v, &errors);
  return v;
}

inline std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  // Stream buffer iterators skip no whitespace, so the bytes arrive unchanged.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string Hex(const std::uint8_t* p, std::size_t n) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    // The high half of the byte comes first: 0x2F gives "2f".
    s += d[p[i] >> 4];
    s += d[p[i] & 15];
  }
  return s;
}

}  // namespace surveydb_test
