#pragma once
// The running program: its file, its command line and environment, the
// user's interface language and the help file that goes with it, and the
// texts of system errors. 8-bit "ANSI" texts; paths use "/".

#include <cstdint>
#include <string>
#include <vector>

namespace Kve
{

/// The program file's full path; with `folderOnly` its folder up to and
/// including the last separator (the full path when there is none).
std::string GetModulePath(bool folderOnly);
/// The program's file name; without `withExtension` cut at the last ".".
std::string GetModuleFileTitle(bool withExtension);
/// Appends the program's arguments, the program path first, each without
/// double quotes; true when there was at least one.
bool GetCommandLineArgs(std::vector<std::string>& out);
/// The tail of a command-line text: when it ends with a double quote and
/// holds at least six, the text between the fourth-last and the third-last
/// one (the second-last quoted part); else what follows the first ".exe"
/// and one more character, leading blanks removed; empty without ".exe".
std::string GetCommandLineTail(const std::string& commandLine);
/// The same for this program, its arguments standing quoted behind the
/// quoted program path; without the quoted parts the rule asks for, the
/// arguments joined by blanks.
std::string GetCommandLineTail();
/// Empty for an empty name or an unset variable.
std::string GetEnvVariable(const std::string& name);
/// The trace channel is silent in this system.
inline void DebugTrace(const char* /*format*/, ...) {}
/// The user's interface language as a 16-bit language id, from the
/// locale variables (LC_ALL, LC_MESSAGES, LANG); English (0x0409) when
/// they name none or a language without an id here.
std::uint16_t GetUserUILanguage();
/// The help file of the program at `currentHelpPath`: in its folder's
/// "Help" folder, title + language suffix + ".chm", else title + "-en.chm",
/// else (untested) title + ".chm".
std::string GetHelpFilePath(const std::string& currentHelpPath);
/// The system's text for error `code` (0: the calling thread's last
/// error); "Unknown error" when there is none. With `stripLineEnd` a final
/// "\r\n" (or "\n") is removed.
std::string GetSystemErrorText(int code, bool stripLineEnd);

} // namespace Kve
