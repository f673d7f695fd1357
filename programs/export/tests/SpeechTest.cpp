// The voice: argument handling and the speech program's start.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "programs/export/engine/CSpeech.h"
#include "programs/export/tests/TestSupport.h"

namespace fs = std::filesystem;

TEST(Speech, WithoutAVoiceOrTextNothingIsSpoken) {
  EXPECT_EQ(CSpeech("").Speak("Ready", 1), -1);
  EXPECT_EQ(CSpeech("/bin/true").Speak(nullptr, 1), -1);
  EXPECT_EQ(CSpeech("/nonexistent/espeak-ng").Speak("Ready", 1), -1);
}

TEST(Speech, TheTextReachesTheSpeechProgramAsOneArgument) {
  export_test::TempDir dir;
  const fs::path script = dir.path() / "speak";
  const fs::path heard = dir.path() / "heard";
  {
    std::ofstream out(script);
    out << "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$2\" > '" << heard.string() << "'\n";
  }
  ::chmod(script.c_str(), 0755);
  CSpeech voice(script.string());
  // Flags 9 become 0: spoken and waited for.
  EXPECT_EQ(voice.Speak("-The Export has been Cancelled", 9), 1);
  std::ifstream in(heard);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "--|-The Export has been Cancelled");
  // Flag 1: not waited for; the utterances are numbered on.
  EXPECT_EQ(voice.Speak("Ready", 1), 2);
}
