// INI files through the private-profile functions: the matching rules, the
// agreement with Python's configparser, and writes that keep other lines
// and never lose the old file.
#include <gtest/gtest.h>

#include "core/PrivateProfile.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Kve;

namespace {

// The process id in the name keeps two test programs running at once apart. Within one program the
// name is the same each time, so two of these alive together would share a folder, and the first
// to go would delete the other's files.
struct IniFolder
{
    IniFolder() : dir(fs::temp_directory_path() / ("kve-ini-" + std::to_string(::getpid())))
    {
        fs::create_directories(dir);
    }
    ~IniFolder() { fs::remove_all(dir); }
    // Binary mode keeps the \r\n pairs as given. The unnamed stream closes at the end of its
    // statement, so the bytes are in the file before the path is returned.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const auto path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    fs::path dir;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The script goes to the shell inside single quotes, so it must not hold a single quote itself. If
// Python can't be started the result is just empty, so a caller has to check that it got
// something.
std::string RunPython(const std::string& script)
{
    std::string out;
    FILE* p = ::popen(("/usr/bin/python3 -c '" + script + "'").c_str(), "r");
    if (!p)
        return out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
        out.append(buffer, n);
    ::pclose(p);
    return out;
}

} // namespace

TEST(PrivateProfile, ReadingRules)
{
    IniFolder folder;
    // The text holds one trap per rule: a key given twice, a section given twice in different
    // case, paired and unpaired quotes, a value of 300 characters, and spaces around names.
    const std::string path = folder.Write(
        "rules.ini", "[General]\r\n"
                     "  Name  =  Echo Sounder  \r\n"
                     "name=second\r\n"
                     "Quoted=\"  inner  \"\r\n"
                     "Single='x'\r\n"
                     "Half=\"open\r\n"
                     "Long=" + std::string(300, 'L') + "\r\n"
                     "Number= -42abc\r\n"
                     "Empty=\r\n"
                     "[general]\r\n"
                     "Other=hidden\r\n"
                     "[ Item 1 ]\n"
                     "Format=Decimal\n");
    struct Case { const char* section; const char* key; std::string expected; };
    for (const Case& c : {Case{"GENERAL", "NAME", "Echo Sounder"}, Case{"General", "Quoted", "  inner  "},
                          Case{"General", "Single", "x"}, Case{"General", "Half", "\"open"},
                          Case{"General", "Long", std::string(259, 'L')}, Case{"General", "Empty", ""},
                          Case{"General", "Other", "dflt"}, Case{"item 1", "format", "Decimal"},
                          Case{"Missing", "Name", "dflt"}, Case{"General", "Missing", "dflt"}}) {
        // The first "Name" wins over "name=second". Paired quotes come off but the spaces inside
        // stay, while the lone quote of "Half" is kept. 300 letters come back as 259. "Other"
        // stands in the second [general], which a read never reaches, so the default comes back.
        EXPECT_EQ(GetPrivateProfileText(c.section, c.key, "dflt", path), c.expected)
            << c.section << "/" << c.key;
    }
    // Parsing stops at the first character that is no digit, so "-42abc" gives -42. Text without a
    // number gives 0, not the default; the 7 comes back only when the key is missing.
    EXPECT_EQ(GetPrivateProfileInteger("General", "Number", 7, path), -42);
    EXPECT_EQ(GetPrivateProfileInteger("General", "Name", 7, path), 0);
    EXPECT_EQ(GetPrivateProfileInteger("General", "Nothing", 7, path), 7);
    EXPECT_EQ(GetPrivateProfileText("General", "Name", "none", path + ".missing"), "none");

    // The listings name what a read would find: the first matching section's keys.
    EXPECT_EQ(GetPrivateProfileSectionNames(path), (std::vector<std::string>{"General", "general", "Item 1"}));
    // The repeated "name" is listed although a read finds only the first one.
    EXPECT_EQ(GetPrivateProfileKeyNames("GENERAL", path),
              (std::vector<std::string>{"Name", "name", "Quoted", "Single", "Half", "Long", "Number", "Empty"}));
    EXPECT_TRUE(GetPrivateProfileKeyNames("Missing", path).empty());
    EXPECT_TRUE(GetPrivateProfileSectionNames(path + ".missing").empty());
}

TEST(PrivateProfile, AgreesWithConfigparser)
{
    IniFolder folder;
    const std::string path = folder.Write(
        "driver.ini", "[General]\r\nRevision=3\r\nDescription = Generic depth  \r\nType=15,20\r\n\r\n"
                      "[String]\r\nStartCharacters=$SDDBT\r\nSeparationCharacter=44\r\n"
                      "[Item 1]\r\nName=Depth\r\nFormat=Decimal\r\nScale=0.01\r\n");
    // Configparser lowers the case of key names, so the lookups below also test matching without
    // regard to case.
    const std::string dump = RunPython(
        "import configparser,sys\n"
        "c=configparser.ConfigParser(delimiters=(\"=\",),interpolation=None)\n"
        "c.read(\"" + path + "\")\n"
        "for s in c.sections():\n"
        "  for k,v in c.items(s): print(s+\"|\"+k+\"|\"+v)\n");
    std::istringstream lines(dump);
    int compared = 0;
    // The value starts after the second bar, so it may hold bars itself. The "?" default makes a
    // key that is not found fail the comparison.
    for (std::string line; std::getline(lines, line); ++compared) {
        const auto a = line.find('|'), b = line.find('|', a + 1);
        EXPECT_EQ(GetPrivateProfileText(line.substr(0, a), line.substr(a + 1, b - a - 1), "?", path),
                  line.substr(b + 1)) << line;
    }
    // 3 + 2 + 3 keys. Without this count an empty dump would pass with nothing compared.
    EXPECT_EQ(compared, 8);
}

TEST(PrivateProfile, WritesReplaceAppendAndKeepOtherLines)
{
    IniFolder folder;
    // The last line has no line end, which matters once a key is added after it.
    const std::string original = "; comment\r\n[General]\r\nName=Old\r\nKeep = as is \r\n\r\n[Other]\r\nA=1";
    const std::string path = folder.Write("w.ini", original);

    // The replaced line takes the key's new spelling, NAME, while the section header keeps its old
    // one.
    ASSERT_TRUE(WritePrivateProfileText("general", "NAME", "New", path));
    EXPECT_EQ(ReadAll(path), "; comment\r\n[General]\r\nNAME=New\r\nKeep = as is \r\n\r\n[Other]\r\nA=1");
    // A new key goes after the section's last filled line, ahead of the blank line that parts it
    // from [Other].
    ASSERT_TRUE(WritePrivateProfileText("General", "Added", "x y", path));
    EXPECT_EQ(ReadAll(path),
              "; comment\r\n[General]\r\nNAME=New\r\nKeep = as is \r\nAdded=x y\r\n\r\n[Other]\r\nA=1");
    ASSERT_TRUE(WritePrivateProfileText("Other", "B", "2", path));
    ASSERT_TRUE(WritePrivateProfileText("Item 1", "Name", "Depth", path));
    EXPECT_EQ(ReadAll(path), "; comment\r\n[General]\r\nNAME=New\r\nKeep = as is \r\nAdded=x y\r\n\r\n"
                             "[Other]\r\nA=1\r\nB=2\r\n[Item 1]\r\nName=Depth\r\n");
    EXPECT_EQ(GetPrivateProfileText("Item 1", "Name", "", path), "Depth");

    const std::string fresh = (folder.dir / "new.ini").string();
    ASSERT_TRUE(WritePrivateProfileText("General", "Revision", "3", fresh));
    EXPECT_EQ(ReadAll(fresh), "[General]\r\nRevision=3\r\n");

    std::string error;
    EXPECT_FALSE(WritePrivateProfileText("A", "B", "C", (folder.dir / "no" / "x.ini").string(), &error));
    EXPECT_FALSE(error.empty());
}

TEST(PrivateProfile, AFullDiskKeepsTheOldFile)
{
    IniFolder folder;
    const std::string before = "[General]\r\nName=Old\r\n";
    const std::string path = folder.Write("full.ini", before);
    // The size limit can't be raised again without privileges, so it is set in a child process and
    // the test program keeps its own.
    const pid_t child = fork();
    if (child == 0) {
        // By default this signal would kill the child at the limit. Ignored, it lets the write
        // fail with an error that the function can report.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64, 64};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(2);
        // The new text needs 518 bytes against a limit of 64. Exit code 0 means the write was
        // refused, 1 that it claimed success, 2 that the limit could not be set. _exit skips the
        // destructors, so the child doesn't delete the folder the parent still reads.
        _exit(WritePrivateProfileText("General", "Name", std::string(500, 'N'), path) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write is reported";
    EXPECT_EQ(ReadAll(path), before);
}
