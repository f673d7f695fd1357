#pragma once
// What an interactive export run asks of the desktop when it ends: the
// run's list on the clipboard, the repeat question, and the shell opening
// the output folder or an output file. The wizard's program gives one; a
// command-line run has none and asks nothing.
#include <string>

class IRunDesktop {
 public:
  virtual ~IRunDesktop() = default;
  virtual void SetClipboardText(const std::string& text) = 0;
  // A question with Yes and No; true for Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
  // The shell's "explore" of a folder or "open" of a file.
  virtual void ShellExecute(const std::string& verb, const std::string& path) = 0;
};
