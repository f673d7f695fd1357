// The command line's progress: list lines on their stream as they come, and
// on a terminal one status line redrawn at most twice a second.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "programs/export/engine/TerminalProgressView.h"

namespace {

std::string ReadAll(std::FILE* file) {
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

}  // namespace

TEST(TerminalProgress, ListLinesAndNoStatusLineOffATerminal) {
  std::FILE* list = std::tmpfile();
  std::FILE* status = std::tmpfile();
  ASSERT_TRUE(list && status);
  {
    TerminalProgressView view(list, status);
    CDiaProgress progress;
    progress.AddView(&view);
    progress.AddLine("Start");
    progress.SetUpperProgress(10, 5, false);
    progress.AddLine("\tOutput:\tA.txt");
    view.Finish();
  }
  EXPECT_EQ(ReadAll(list), "Start\n\tOutput:\tA.txt\n");
  EXPECT_EQ(ReadAll(status), "");
  std::fclose(list);
  std::fclose(status);
}

TEST(TerminalProgress, OnATerminalTheStatusLineIsRedrawnAtMostTwiceASecond) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::FILE* terminal = ::fdopen(slave, "w");
  std::FILE* list = std::tmpfile();
  ASSERT_TRUE(terminal && list);
  {
    TerminalProgressView view(list, terminal);
    CDiaProgress progress;
    progress.AddView(&view);
    progress.SetUpperText("Total");
    for (int i = 1; i <= 50; ++i) progress.SetUpperProgress(50, i, false);
    view.Finish();
  }
  std::fclose(terminal);
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  std::string shown;
  char buffer[4096];
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<std::size_t>(n));
  ::close(master);
  // One drawing of the fifty updates, then the line cleared at the end.
  EXPECT_NE(shown.find("Total 2 %"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Total 4 %"), std::string::npos) << shown;
  EXPECT_EQ(shown.substr(shown.size() - 4), "\r\x1b[K") << shown;
  EXPECT_EQ(ReadAll(list), "");
  std::fclose(list);
}
