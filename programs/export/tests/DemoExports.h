#pragma once
// The demo's exports of the sample survey (scripts/run-sample-export.sh):
// its eight runs through the project's layouts, as a user runs them from
// the command line, and the one part of an output that belongs to the run
// rather than to the survey (the OGP header's creation time).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "programs/export/tests/TestSupport.h"

namespace export_test {

// The demo's runs: a kind of OGP layout first where the layout asks for
// one.
inline const std::vector<std::vector<std::string>> kDemoRuns = {
    {"SampleExport.xml"}, {"SampleTrack.xml"},       {"SampleSession.xml"},     {"SampleBeams.xml"},
    {"SampleSurvey.xml"}, {"P111", "Sample.p1.xml"}, {"P211", "Sample.p2t.xml"}, {"P211", "Sample.p2e.xml"}};

// The OGP header record that names the file's creation: "OGP,OGP P1,P1,
// 1.1,1,<date>,<time>,…" (lines end CR LF), its date and time masked.
inline std::string MaskCreationTime(std::string text) {
  const std::string head = "OGP,OGP P";
  for (std::size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
    if (at != 0 && text[at - 1] != '\n') continue;
    std::size_t field = at;
    for (int comma = 0; comma < 5 && field != std::string::npos; ++comma) field = text.find(',', field + 1);
    if (field == std::string::npos) break;
    const std::size_t end = text.find(',', text.find(',', field + 1) + 1);
    if (end == std::string::npos) break;
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(field) + 1, text.begin() + static_cast<std::ptrdiff_t>(end),
              '#');
  }
  return text;
}

// The demo's eight exports of `database` in the sample project `project`
// (settings below `home`), each output file's text by name with the OGP
// creation times masked; each run's messages are appended to `log` when
// given. A failure for a run that does not end with status 0.
inline std::map<std::string, std::string> ExportThroughDemoLayouts(const std::filesystem::path& home,
                                                                   const std::filesystem::path& project,
                                                                   const std::filesystem::path& database,
                                                                   std::vector<std::string>* log = nullptr) {
  const std::filesystem::path exported = project / "Export";
  std::error_code ec;
  std::filesystem::remove_all(exported, ec);
  std::filesystem::create_directories(exported);
  for (std::vector<std::string> run : kDemoRuns) {
    run.back() = (project / "Layouts" / run.back()).string();
    run.push_back(database.string());
    std::string err, out;
    EXPECT_EQ(RunTarnik(run, home, &err, &out), 0) << run[run.size() - 2] << ": " << err;
    if (log) log->push_back(out + err);
  }
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(exported))
    files[entry.path().filename().string()] = MaskCreationTime(ReadFile(entry.path()));
  return files;
}

}  // namespace export_test
