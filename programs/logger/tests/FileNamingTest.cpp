// File names and the ASCII-logging outputs of the logger's driver, without
// a controller: the trigger text and the main line in the name, UTC or
// local time by flag 0x8, a name time kept by flag 0x20 while its file
// exists, and flag-0x10 outputs written from the start event to the stop
// event (that cycle included), their file closed after it.
#include <gtest/gtest.h>

#include "online/CRynexEncode.h"
#include "programs/logger/CDrvVastel.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using Kve::Logger::CDrvVastel;

namespace
{

struct Scratch
{
    Scratch() : dir(fs::temp_directory_path() / ("kve_naming_" + std::to_string(::getpid())))
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() { fs::remove_all(dir); }
    fs::path dir;
};

CRynexEncode& AddOutput(CDrvVastel& driver, const fs::path& folder, const std::string& pattern, std::int32_t flags,
                        std::int32_t kind = 0)
{
    CRynexEncode& output = *driver.outputs.AddEncode();
    output.Layout.header.filePath = (folder / "layout one.xml").string();
    CQOutput& settings = output.Layout.header.output;
    settings.folder = folder.string();
    settings.fileNamePattern = pattern;
    settings.outputFlags = CQOutput::FlagEnabled | flags;
    settings.triggerKind = kind;
    return output;
}

std::string Hour(bool utc)
{
    std::time_t now = std::time(nullptr);
    std::tm fields{};
    if (utc) gmtime_r(&now, &fields);
    else localtime_r(&now, &fields);
    char text[8];
    std::strftime(text, sizeof text, "%H", &fields);
    return text;
}

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(FileNaming, TriggerTextMainLineAndClockOfTheName)
{
    // A zone far from UTC, so that the two clocks differ.
    ::setenv("TZ", "Asia/Tokyo", 1);
    ::tzset();
    Scratch scratch;
    CDrvVastel driver("", scratch.dir.string());
    driver.helper.lines[0].assign(464, 0);
    std::memcpy(driver.helper.lines[0].data() + 260, "Main A", 6);
    for (bool utc : {true, false})
    {
        CRynexEncode& output = AddOutput(driver, scratch.dir, "#L_#T_#X_%H.txt", utc ? CQOutput::FlagUtcFileTime : 0);
        const std::string before = Hour(utc);
        const std::string name = fs::path(driver.ComposeFileName(output)).filename().string();
        const std::string after = Hour(utc);
        EXPECT_TRUE(name == "Main A_Time_layout one_" + before + ".txt" ||
                    name == "Main A_Time_layout one_" + after + ".txt")
            << name << (utc ? " utc" : " local");
        EXPECT_TRUE(fs::exists(scratch.dir / name));
        driver.outputs.RemoveAll();
    }
    ::unsetenv("TZ");
    ::tzset();
}

TEST(FileNaming, NameTimeIsKeptWhileItsFileExists)
{
    Scratch scratch;
    CDrvVastel driver("", scratch.dir.string());
    CRynexEncode& output = AddOutput(driver, scratch.dir, "%Y%m%d%H%M_#T.txt", CQOutput::FlagStaticFileName);
    output.Layout.header.output.staticFileTime = CKVETime::FromDateTime(2020, 1, 2, 3, 4, 0.0);
    // No file of the kept time: the name takes the current time.
    std::string name = fs::path(driver.ComposeFileName(output)).filename().string();
    EXPECT_NE(name, "202001020304_Time.txt");
    EXPECT_GT(output.Layout.header.output.staticFileTime.ToUnixSeconds(), 1.7e9);
    // With the file there, the kept time stays in the name.
    driver.files.CloseAll();
    std::ofstream(scratch.dir / "202001020304_Time.txt") << "kept\n";
    output.Layout.header.output.staticFileTime = CKVETime::FromDateTime(2020, 1, 2, 3, 4, 0.0);
    name = fs::path(driver.ComposeFileName(output)).filename().string();
    EXPECT_EQ(name, "202001020304_Time.txt");
    // A new name starts the file with its header.
    output.Layout.header.output.headerMode = 2;
    output.Layout.header.output.fileNamePattern = "other_#T.txt";
    driver.ComposeFileName(output);
    EXPECT_EQ(output.Layout.header.output.headerPending, 1);
}

TEST(FileNaming, LoggingOutputsRunFromTheStartEventToTheStopEvent)
{
    Scratch scratch;
    CDrvVastel driver("", scratch.dir.string());
    CRynexEncode& output = AddOutput(driver, scratch.dir, "events.txt", CQOutput::FlagActiveEventing, 4);
    output.Layout.header.output.event = GenericHelper::StateEvents;
    output.Layout.header.output.prefix = "E";
    driver.helper.initialised = true;
    driver.helper.startEventIds = {5};
    driver.helper.stopEventIds = {6};
    driver.helper.firedEvents = std::make_unique<std::vector<Kve::Event::CFiredEvent>>(1);
    auto fire = [&](std::int32_t id) {
        driver.helper.firedEvents->back().m_GenEventEntry.EventId = id;
        driver.helper.stateCode = GenericHelper::StateEvents;
        return driver.EncodeData(GenericHelper::ModeSystemState);
    };
    EXPECT_FALSE(fire(7)); // logging not started
    EXPECT_TRUE(fire(5));  // start
    EXPECT_TRUE(fire(9));  // still logging
    EXPECT_EQ(driver.files.Count(), 1u);
    EXPECT_TRUE(fire(6));  // the stop cycle is written, then the file closes
    EXPECT_EQ(driver.files.Count(), 0u);
    EXPECT_FALSE(fire(9));
    EXPECT_EQ(Read(scratch.dir / "events.txt"), "E\r\nE\r\nE\r\n");
}
