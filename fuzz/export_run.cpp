// A layout's whole export over a survey database, as tarnik runs it: the
// input is the database; two ASCII layouts (one triggered by every record
// of the first position system, one every second) export it into a
// folder of their own, with the run's trigger planning, record reads,
// output names and writes. A recording whose times are not in order (a
// receiver that stepped its clock, a damaged second) is one such input.

#include "fuzz/FuzzInput.h"
#include "fuzz/QuietSurveyLogs.h"
#include "geodesy/legacy_survey/ProgramGeodesy.h"
#include "programs/export/engine/CTarnikApp.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

// An ASCII layout writing a line of each record's time, position and
// depth into `folder`.
std::string Layout(const std::string& folder, const char* name, const char* trigger, const char* systems)
{
    return std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<tbl_Generic>\n<Layout Name=\"") + name +
           "\" Version=\"2026.12.17.1\" Information=\"\">\n<Header Mode=\"Export\">\n<Output Enabled=\"1\" Trigger=\"" +
           trigger + "\" NodeId1=\"0\" AdjId1=\"0\" SysId1=\"" + systems +
           "\" Update=\"1\" UpdateRate=\"1.00\" Delimited=\"44\" Filename=\"" + name + "_%Y%m%d.txt\" Folder=\"" + folder +
           "\" Type=\"ASCII\"/>\n<Export/>\n</Header>\n<Items>\n"
           "<Item Id=\"Time\" Order=\"1\" uid=\"1\" Format=\"UD\" FormatSpecifier=\"%Y-%m-%d %H:%M:%S.%ss\"/>\n"
           "<Item Id=\"System Position\" uid=\"2\" SysId1=\"1\" Format=\"\">\n"
           "<SubItem Id=\"Position Latitude\" Order=\"2\" uid=\"3\" Format=\"DDD\"/>\n"
           "<SubItem Id=\"Position Easting\" Order=\"3\" uid=\"4\" Format=\"2\"/>\n</Item>\n"
           "<Item Id=\"System SBE\" uid=\"5\" SysId1=\"2\" Format=\"\">\n"
           "<SubItem Id=\"SBE Depth\" Order=\"4\" uid=\"6\" NoData=\"-\" Format=\"2\"/>\n</Item>\n"
           "</Items>\n</Layout>\n</tbl_Generic>\n";
}

struct Setup
{
    std::string folder, exported, system, time;
};

const Setup& SetUp()
{
    static const Setup setup = []
    {
        KveFuzz::QuietSurveyLogs();
        Setup s;
        s.folder = KveFuzz::ScratchFolder();
        ::setenv("KVE_CONFIG_HOME", (s.folder + "/config").c_str(), 1);
        ::setenv("KVE_DATA_HOME", (s.folder + "/data").c_str(), 1);
        ::setenv("KVE_COMMON_HOME", (s.folder + "/common").c_str(), 1);
        InstallProgramGeodesy();
        s.exported = s.folder + "/Export";
        s.system = s.folder + "/System.xml";
        s.time = s.folder + "/Time.xml";
        std::ofstream(s.system) << Layout(s.exported, "System", "System", "1");
        std::ofstream(s.time) << Layout(s.exported, "Time", "Time", "0");
        return s;
    }();
    return setup;
}

bool AnswerStop(void*) { return true; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Setup& s = SetUp();
    std::error_code ignored;
    std::filesystem::remove_all(s.exported, ignored);
    std::filesystem::create_directories(s.exported, ignored);
    const KveFuzz::ScratchFile database("Recording.db", data, size);
    for (const std::string& layout : {s.system, s.time})
    {
        CTarnikApp app;
        app.SetStopQuestion(&AnswerStop, nullptr);
        if (!app.ReadCommandLine({layout, database.Path()}))
            continue;
        (void)app.Run();
    }
    return 0;
}
