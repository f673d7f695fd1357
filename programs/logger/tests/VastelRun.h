#pragma once
// DrvVastel run by the test controller the way the live value tests run it:
// a log layout written at every fix, the controller's driver record asking
// for an update an hour (so only the fixes write lines), and the log's line
// read back.
#include "layout/CRynexXml.h"
#include "platform/tests/ChildProcess.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/drivers/tests/RecordBytes.h"
#include "surveydb/CHdrList.h"
#include "surveydb/DefinitionRecords.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace VastelTest
{

/// `layout` made a log of lines led by `prefix`, their fields parted by
/// `delimiter`, written to `fileName` in `out` at every fix.
inline void SetFixTriggeredLog(CRynexXml& layout, const std::string& fileName, const std::filesystem::path& out,
                               const std::string& prefix, const std::string& delimiter = ",")
{
    layout.header.kind = LayoutKindLogFile;
    CQOutput& output = layout.header.output;
    output.outputFlags = CQOutput::FlagEnabled;
    output.triggerKind = 1;
    output.fileNamePattern = fileName;
    output.folder = out.string();
    output.prefix = prefix;
    output.delimiter = delimiter;
    output.terminator = 1;
}

/// The controller's header list and its node list of one node.
inline DriverTest::ScenarioExtras HeaderAndNode(const CHdrList& header, const sNodeDef& node)
{
    const std::vector<std::uint8_t> images = header.IpcImage();
    DriverTest::ScenarioExtras extras;
    extras.blocks = {{23, static_cast<std::uint32_t>(images.size()), static_cast<std::uint32_t>(images.size())},
                     {5, sizeof(sNodeDef), sizeof(sNodeDef)}};
    extras.items = {{23, 1, images, static_cast<int>(header.GetCount())}, {5, 1, DriverTest::BytesOf(node)}};
    return extras;
}

/// One run's buffers, named from `tag` and removed with it.
class Run
{
public:
    explicit Run(const std::string& tag) : m_buffers(KveTest::UniqueIpcName(tag)) {}

    /// The prefix of the run's buffer names.
    std::string Names() const { return m_buffers.name + "_"; }

    /// The controller's exit status for DrvVastel with the layouts of
    /// `layouts` and the controller's `extras`; `environment` goes before
    /// the controller's command. The scenario and the log are kept in `dir`.
    int Start(const std::filesystem::path& dir, const std::filesystem::path& layouts,
              const DriverTest::ScenarioExtras& extras, const std::string& environment = "") const
    {
        std::vector<std::uint8_t> record(776, 0);
        const float interval = 3600.0f;
        std::memcpy(record.data() + 40, &interval, 4);
        const std::string child = "\"" + std::string(DRVVASTEL_PATH) + "\", \"--layouts\", \"" + layouts.string() +
                                  "\", \"--names\", \"" + Names() + "\"";
        const std::string scenarioPath = (dir / "scenario.json").string();
        std::ofstream(scenarioPath) << DriverTest::Scenario(child, Names(), record, extras);
        return DriverTest::RunController(environment + std::string(KVE_TEST_CONTROLLER), scenarioPath, Log(dir));
    }

    /// The controller's log of the run in `dir`.
    static std::string Log(const std::filesystem::path& dir) { return (dir / "controller.log").string(); }

private:
    DriverTest::RemovedAfterwards m_buffers;
};

/// The log file at `path` without its last terminator.
inline std::string LoggedLine(const std::filesystem::path& path)
{
    std::string line = DriverTest::ReadFile(path.string());
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

} // namespace VastelTest
