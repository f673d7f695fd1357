// A run reads each layout once: the export takes the layout as the
// command line (or the wizard's list) read it. A layout whose file was
// edited since, or that a run exported already, is read again, so that a
// repeated run takes the edits.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "programs/export/engine/CTarnikApp.h"
#include "programs/export/tests/TestSupport.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

// Counts the opens of one file by any process while it lives (the closes
// are watched too: two opens in a row would be told as one).
class OpenCounter {
 public:
  explicit OpenCounter(const fs::path& file) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_fd >= 0) ::inotify_add_watch(m_fd, file.c_str(), IN_OPEN | IN_CLOSE);
  }
  ~OpenCounter() {
    if (m_fd >= 0) ::close(m_fd);
  }
  OpenCounter(const OpenCounter&) = delete;
  OpenCounter& operator=(const OpenCounter&) = delete;
  bool Watching() const { return m_fd >= 0; }
  // The opens since the last count.
  int Count() {
    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;)
      for (char* p = buffer; p < buffer + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
        if (reinterpret_cast<inotify_event*>(p)->mask & IN_OPEN) ++opens;
    return opens;
  }

 private:
  int m_fd;
};

class LayoutReadOncePerRun : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(MakeSampleProject(m_dir.path(), Project())); }
  fs::path Project() const { return m_dir.path() / "project"; }
  std::string Database() const { return (Project() / "Database" / "Sample.db").string(); }
  fs::path Layout() const { return Project() / "Layouts" / "SampleTrack.xml"; }
  // The layout's output file named `to` where it was named `from`.
  void RenameOutput(const std::string& from, const std::string& to) const {
    std::string text = ReadFile(Layout());
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, from.size(), to);
    WriteFile(Layout(), text);
  }
  static bool Wrote(const CTarnikApp& app, const std::string& name) {
    const auto& files = app.WrittenFiles();
    return std::any_of(files.begin(), files.end(),
                       [&](const std::string& f) { return f.find(name) != std::string::npos; });
  }

  TempDir m_dir;
};

}  // namespace

TEST_F(LayoutReadOncePerRun, TarnikOpensTheLayoutFileOnce) {
  OpenCounter opens(Layout());
  ASSERT_TRUE(opens.Watching());
  std::string errors;
  EXPECT_EQ(RunTarnik({Layout().string(), Database()}, m_dir.path(), &errors), 0) << errors;
  EXPECT_EQ(opens.Count(), 1);
}

TEST_F(LayoutReadOncePerRun, EditsSinceTheReadAndBeforeARepeatedRunAreExported) {
  CTarnikApp app;
  ASSERT_TRUE(app.ReadCommandLine({Layout().string(), Database()}));
  // Edited after the command line read it: the run reads it again.
  RenameOutput("track.kml", "edited.kml");
  EXPECT_EQ(app.Run(), CTarnikApp::StatusFinished);
  EXPECT_TRUE(Wrote(app, "edited.kml"));
  // Edited after a run: the next run reads it again.
  RenameOutput("edited.kml", "again.kml");
  EXPECT_EQ(app.Run(), CTarnikApp::StatusFinished);
  EXPECT_TRUE(Wrote(app, "again.kml"));
  // The files a run wrote are that run's: the one before wrote edited.kml.
  EXPECT_FALSE(Wrote(app, "edited.kml"));
}
