#include "programs/export/app/ReadTestSeam.h"

#ifdef KVE_TARNIK_TEST_SEAMS

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "surveydb/CKVEFile.h"

namespace {

std::filesystem::path g_file;
long g_at = 0;
std::string g_command;
std::atomic<long> g_reads{0};

void BeforeRead(const std::filesystem::path& path) {
  if (path.lexically_normal() != g_file) return;
  if (g_reads.fetch_add(1) + 1 != g_at) return;
  // The command's own status is the test's to check (by what it did).
  [[maybe_unused]] const int status = std::system(g_command.c_str());
}

}  // namespace

void InstallReadTestSeam() {
  const char* file = std::getenv("KVE_TARNIK_TEST_READ_FILE");
  const char* at = std::getenv("KVE_TARNIK_TEST_AT_READ");
  const char* command = std::getenv("KVE_TARNIK_TEST_READ_RUN");
  if (!file || !at || !command) return;
  g_file = std::filesystem::path(file).lexically_normal();
  g_at = std::atol(at);
  g_command = command;
  // A program the command starts (another tarnik, say) is a plain run: left
  // armed, each would start the command again, without end.
  ::unsetenv("KVE_TARNIK_TEST_READ_FILE");
  ::unsetenv("KVE_TARNIK_TEST_AT_READ");
  ::unsetenv("KVE_TARNIK_TEST_READ_RUN");
  if (g_at > 0) CKVEFile::ObserveReads(&BeforeRead);
}

#else

void InstallReadTestSeam() {}

#endif
