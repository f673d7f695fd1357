/*
 * Answers questions about the running process from what the system gives it: /proc/self/cmdline,
 * the environment, errno and the path of its own file. OwnArguments feeds both command-line
 * functions: one hands the arguments out, the other rebuilds a quoted line and picks one part from
 * it. The locale variables become a Windows language id, and that id chooses the suffix of the
 * help file.
 */
#include "core/ProgramInfo.h"

#include "core/AnsiPath.h"
#include "core/FileSystemUtilities.h"
#include "core/PathText.h"
#include "platform/ElfSection.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Kve
{
namespace
{

std::vector<std::string> OwnArguments()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::size_t start = 0;
    // Each argument ends with a zero byte, so two zeros in a row stand for an empty argument,
    // which is kept.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] == '\0')
        {
            arguments.push_back(Utf8ToAnsi(all.substr(start, i - start)));
            start = i + 1;
        }
    return arguments;
}

// Primary language ids of the language codes of a locale name.
std::uint16_t LanguageIdOf(const std::string& locale)
{
    static const std::pair<const char*, std::uint16_t> ids[] = {
        {"en", 0x0409}, {"nl", 0x0413}, {"fr", 0x040C}, {"de", 0x0407}, {"es", 0x0C0A}, {"ru", 0x0419},
        {"zh", 0x0804}, {"it", 0x0410}, {"pt", 0x0416}, {"ja", 0x0411}, {"ko", 0x0412}, {"pl", 0x0415},
        {"sv", 0x041D}, {"da", 0x0406}, {"nb", 0x0414}, {"no", 0x0414}, {"fi", 0x040B},
    };
    // Cuts "nl_NL.UTF-8" to "nl", which gives 0x0413; "C" matches no entry and ends at the English
    // default.
    const std::string code = locale.substr(0, locale.find_first_of("_.@"));
    for (const auto& [name, id] : ids)
        if (code == name)
            return id;
    return 0x0409;
}

const char* HelpSuffix(std::uint16_t language)
{
    // The low ten bits of an id are the primary language, the rest the regional variant: 0x0C0A
    // becomes 0x0A, so all variants of Spanish share one suffix.
    switch (language & 0x3FF)
    {
    case 0x13: return "-nl";
    case 0x09: return "-en";
    case 0x0C: return "-fr";
    case 0x07: return "-de";
    case 0x0A: return "-es";
    case 0x19: return "-ru";
    case 0x04: return "-zh";
    default: return "";
    }
}

} // namespace

std::string GetModulePath(bool folderOnly)
{
    const std::string path = FsPathToAnsi(Platform::RunningProgramPath());
    if (!folderOnly)
        return path;
    const std::size_t separator = path.find_last_of('/');
    return separator == std::string::npos ? path : path.substr(0, separator + 1);
}

std::string GetModuleFileTitle(bool withExtension)
{
    std::string name = GetFileName(GetModulePath(false), false);
    if (!withExtension)
        if (const std::size_t dot = name.rfind('.'); dot != std::string::npos)
            name.erase(dot);
    return name;
}

bool GetCommandLineArgs(std::vector<std::string>& out)
{
    const std::vector<std::string> arguments = OwnArguments();
    for (std::string argument : arguments)
    {
        std::erase(argument, '"');
        out.push_back(argument);
    }
    return !arguments.empty();
}

std::string GetCommandLineTail(const std::string& commandLine)
{
    std::vector<std::size_t> quotes;
    for (std::size_t i = 0; i < commandLine.size(); ++i)
        if (commandLine[i] == '"')
            quotes.push_back(i);
    if (!commandLine.empty() && commandLine.back() == '"' && quotes.size() >= 6)
    {
        // In "p" "a" "b" the quotes stand at 0, 2, 4, 6, 8 and 10; the entries taken are 4 and 6,
        // and the text between them is a.
        const std::size_t open = quotes[quotes.size() - 4];
        const std::size_t close = quotes[quotes.size() - 3];
        return commandLine.substr(open + 1, close - open - 1);
    }
    const std::size_t exe = commandLine.find(".exe");
    if (exe == std::string::npos)
        return {};
    // Skips the four characters of ".exe" and the quote or blank behind them: in p.exe /x the
    // match is at 1, the search starts at 6 and the result is /x.
    const std::size_t from = std::min(exe + 5, commandLine.size());
    const std::size_t text = commandLine.find_first_not_of(' ', from);
    return text == std::string::npos ? std::string() : commandLine.substr(text);
}

std::string GetCommandLineTail()
{
    const std::vector<std::string> arguments = OwnArguments();
    // Three quoted arguments hold at least six quotes and end with one, so the quoted rule
    // applies: p, a, b, c gives b. Two arguments could not meet it, so the one behind the program
    // is returned directly.
    if (arguments.size() >= 3)
    {
        std::string line;
        for (const std::string& a : arguments)
            line += (line.empty() ? "\"" : " \"") + a + "\"";
        return GetCommandLineTail(line);
    }
    return arguments.size() == 2 ? arguments[1] : std::string();
}

std::string GetEnvVariable(const std::string& name)
{
    if (name.empty())
        return {};
    const char* value = std::getenv(name.c_str());
    return value ? std::string(value) : std::string();
}

std::uint16_t GetUserUILanguage()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const std::string value = GetEnvVariable(variable);
        // The first variable that is not empty decides, even if its language has no id: LC_ALL=tr
        // gives English whatever LANG holds.
        if (!value.empty())
            return LanguageIdOf(value);
    }
    return 0x0409;
}

std::string GetHelpFilePath(const std::string& currentHelpPath)
{
    const std::string folder = GetFolderOfPath(currentHelpPath, true) + "/Help/";
    const std::string title = RemoveFileExtension(GetFileName(currentHelpPath, false));
    for (const char* suffix : {HelpSuffix(GetUserUILanguage()), "-en"})
    {
        const std::string candidate = folder + title + suffix + ".chm";
        // A language without a suffix is skipped here, which leaves the plain title to the last
        // line, after "-en" has been tried.
        if (*suffix && FileExists(candidate.c_str()))
            return candidate;
    }
    return folder + title + ".chm";
}

std::string GetSystemErrorText(int code, bool stripLineEnd)
{
    if (code == 0)
        code = errno;
    char buffer[512];
    // The GNU strerror_r may return a text that lies outside buffer, so its result is used and not
    // the buffer.
    std::string text = ::strerror_r(code, buffer, sizeof buffer);
    if (text.empty() || text.rfind("Unknown error", 0) == 0)
        return "Unknown error";
    if (stripLineEnd)
    {
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
            text.resize(text.size() - 2);
        else if (!text.empty() && text.back() == '\n')
            text.pop_back();
    }
    return text;
}

} // namespace Kve
