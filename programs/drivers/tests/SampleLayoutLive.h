#pragma once
// The sample project's position layout (layout/samples/SampleExport.xml)
// run live in every survey unit: the layout made the kind a live program
// takes, triggered by fixes, its receiver the one of the attitude survey's
// feeds, and beside its own fields the corrected angles, the heave and the
// receiver's height (in the survey unit and asked in metres, with the
// easting asked in metres); the attitude survey's feeds with the sample's
// echosounder (system 2) beside; and the sample checker's comparison of a
// run's output with the same run's in a survey kept in metres, made in
// every survey unit. Needs KVE_SOURCE_DIR.
#include "layout/CRynexItem.h"
#include "layout/CRynexXml.h"
#include "programs/drivers/tests/AttitudeSurvey.h"
#include "programs/drivers/tests/GnssSurvey.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace DriverTest
{

/// The receiver of the attitude survey's feeds, which the sample's position
/// group reads in place of the sample database's system 1.
constexpr std::int32_t kSampleReceiver = 10;

/// The sample position layout as a live layout of `kind` written at every
/// fix, with the attitude survey's fields added; false when it does not
/// load. Its prefix, delimiter, checksum and items stay the sample's.
inline bool LoadLiveSampleLayout(CRynexXml& layout, std::int32_t kind)
{
    if (!layout.Load(KVE_SOURCE_DIR "/layout/samples/SampleExport.xml", -1))
        return false;
    layout.header.kind = kind;
    CQOutput& output = layout.header.output;
    output.triggerKind = 1;
    output.systemIds = {0};
    output.outputFlags |= CQOutput::FlagEnabled;
    output.terminator = 1;
    for (auto& item : layout.items)
        if (item->sourceIds[CRynexItem::SlotSystem1] == 1)
            item->sourceIds[CRynexItem::SlotSystem1] = kSampleReceiver;
    AddCorrectedAngleItems(layout);
    AddHeaveItems(layout);
    AddGnssGroup(layout, kSampleReceiver, {{250, "", false}, {250, "Meters", false}, {246, "Meters", false}});
    return true;
}

/// The sample's echosounder: the system its layout names.
constexpr std::int32_t kSampleSounder = 2;

/// The attitude survey's feeds in `unit` with the sample's echosounder: its
/// definition names metres (unit kind 0, with the scale the survey's
/// derivation gives it) and its record's 12.5 m below the transducer
/// (ItemGroupTable's echosounder record, observation 110).
inline ScenarioExtras SampleLayoutFeeds(const std::string& names, const SurveyUnit& unit)
{
    ScenarioExtras extras = AttitudeSurveyFeeds(names, unit);
    int observations = 0, systems = 0;
    for (const ScenarioExtras::Item& item : extras.items)
        observations += item.block == 13, systems += item.block == 19;
    extras.items.push_back(
        {13, observations + 1, SensorObservation(110, kSampleSounder, 3, "SBERAW", 0, unit.metres, 0.0)});
    extras.items.push_back({19, systems + 1, SystemRecord(kSampleSounder, 1, "Sounder")});
    sEsDtmDef sounder{};
    sounder.nRecordSize = sizeof sounder;
    sounder.nVersion = 1;
    sounder.nSystemId = kSampleSounder;
    extras.items.push_back({25, 1, BytesOf(sounder)});
    for (auto& [id, size, itemSize] : extras.blocks)
        if (id == 13 || id == 19)
            size = itemSize * static_cast<std::uint32_t>((id == 13 ? observations : systems) + 1);
    extras.blocks.emplace_back(25, static_cast<std::uint32_t>(sizeof sounder), static_cast<std::uint32_t>(sizeof sounder));
    extras.buffers += ",\n    " + BufferJson(names + "SBERAW", 48, 80, {EchosounderRecord()});
    return extras;
}

/// The survey units of the comparison: metres, the reference, first.
inline const std::vector<SurveyUnit>& SampleLayoutUnits() { return AttitudeSurveyUnits(); }

/// What the sample checker finds wrong in `output`, a live program's
/// output of the layout at `layoutPath` in a survey kept in `unit`, against
/// `metreOutput`, its output of the same layout and feeds in metres: empty
/// when every field agrees.
inline std::string SampleLayoutDifferences(const std::string& layoutPath, const std::string& output,
                                           const std::string& metreOutput, const SurveyUnit& unit)
{
    char metres[32];
    std::snprintf(metres, sizeof metres, "%.17g", unit.metres);
    const std::string command = "/usr/bin/python3 " KVE_SOURCE_DIR "/scripts/check-sample-export.py --live '" +
                                layoutPath + "' '" + output + "' '" + metreOutput + "' " + metres + " 2>&1";
    std::string said;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return "the checker does not start: " + command;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        said.append(buffer, n);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::string() : said;
}

/// The line a live program logged of the sample layout it was given at
/// `layoutPath`, run on the sample's feeds in `unit`.
using SampleLayoutLine = std::function<std::string(const SurveyUnit& unit, const std::string& layoutPath)>;

/// Expects the line `lineOf` gives in every survey unit to agree, field by
/// field, with the one in metres; the lines are kept in a temporary folder
/// named after `program` (left there when KVE_KEEP is set).
inline void ExpectSampleLayoutAgreesWithMetres(const std::string& program, const SampleLayoutLine& lineOf)
{
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("kve_" + program + "_compared_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string layoutPath = (dir / "sample.xml").string();
    std::string metreOutput;
    for (const SurveyUnit& unit : SampleLayoutUnits())
    {
        SCOPED_TRACE(unit.name);
        const std::string line = lineOf(unit, layoutPath);
        const std::string output = (dir / (std::string(unit.code) + ".txt")).string();
        std::ofstream(output) << line << "\n";
        if (metreOutput.empty())
            metreOutput = output;
        else
            EXPECT_EQ(SampleLayoutDifferences(layoutPath, output, metreOutput, unit), "") << line;
    }
    if (!std::getenv("KVE_KEEP"))
        fs::remove_all(dir);
}

} // namespace DriverTest
