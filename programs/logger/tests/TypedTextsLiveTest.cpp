// DrvVastel under the test controller with a layout named outside ASCII
// (Küste.xml) in a project folder named so too, its prefix and file name
// typed with "°" and "é": the log file is named as the disk names things
// (UTF-8), and holds the typed prefix, the storage path and the project
// folder as UTF-8 with the checksum of its bytes, the same under C.UTF-8
// and a German locale.
#include <gtest/gtest.h>

#include "core/CKVERegistry.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexXml.h"
#include "platform/tests/ChildProcess.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/drivers/tests/TypedTextsOutsideAscii.h"
#include "programs/logger/tests/VastelRun.h"
#include "session/CProjectSettings.h"
#include "session/ProjectFolderKinds.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(TypedTextsLive, TheLogFileHoldsUtf8WithTheChecksumOfItsBytes)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_texts_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path layouts = dir / "layouts", out = dir / "out", project = dir / "K\xC3\xBCste Projekt";
    for (const fs::path& p : {layouts, out, project}) fs::create_directories(p);
    ::setenv("KVE_CONFIG_HOME", (dir / "config").c_str(), 1);
    const std::string projectFile = (project / "K\xC3\xBCste Projekt.kvp").string();
    {
        CProjectSettings settings(0, 0);
        CArchive file(projectFile);
        settings.SerializeFile(file, false);
        file.SaveToFile(projectFile);
    }
    ASSERT_TRUE(Kve::CKVERegistry("Project", 3, 0).WriteString("Last Project", projectFile));
    std::string storage;
    {
        const CProjectSettings settings(0, 1);
        ASSERT_EQ(settings.GetProjectFolder(), project.string());
        storage = settings.GetFolder(ProjectFolderKind::Database, true) + settings.GetStorageName();
    }
    CRynexXml layout;
    // The name's "°" is typed too: one byte in the layout.
    VastelTest::SetFixTriggeredLog(layout, "Tiefe\xB0_#P_#X.txt", out, "");
    DriverTest::AddTypedPrefix(layout);
    for (const int item : {76, 25})
        layout.AddItem(std::make_unique<CRynexItem>(item));
    ASSERT_TRUE(layout.Save((layouts / "K\xC3\xBCste.xml").string()));
    const fs::path logged = out / "Tiefe\xC2\xB0_K\xC3\xBCste Projekt_K\xC3\xBCste.txt";

    // A German locale built into the test's own folder (the system's are
    // left alone); without localedef the run is under C.UTF-8 alone.
    const fs::path locales = dir / "locale";
    fs::create_directories(locales);
    const bool german = std::system(("localedef -i de_DE -f UTF-8 '" + (locales / "de_DE.UTF-8").string() +
                                     "' >/dev/null 2>&1").c_str()) == 0;
    std::vector<std::string> environments = {"env -u LANGUAGE LC_ALL=C.UTF-8 "};
    if (german)
        environments.push_back("env -u LANGUAGE LOCPATH='" + locales.string() + "' LC_ALL=de_DE.UTF-8 ");
    std::vector<std::string> contents;
    for (const std::string& environment : environments)
    {
        SCOPED_TRACE(environment);
        fs::remove(logged);
        const VastelTest::Run run("lt");
        ASSERT_EQ(run.Start(dir, layouts, {}, environment), 0) << VastelTest::Run::Log(dir);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(out))
            names.push_back(entry.path().filename().string());
        ASSERT_TRUE(fs::exists(logged)) << ::testing::PrintToString(names);
        const std::string bytes = DriverTest::ReadFile(logged.string());
        EXPECT_EQ(DriverTest::PythonReadsUtf8WithChecksums(bytes), "");
        const std::string line = bytes.substr(0, bytes.find('*'));
        EXPECT_EQ(line,
                  std::string(DriverTest::kPrefixUtf8) + storage + "," + project.string());
        contents.push_back(bytes);
    }
    if (german)
    {
        EXPECT_EQ(contents[0], contents[1]);
    }
    ::unsetenv("KVE_CONFIG_HOME");
    if (!std::getenv("KVE_KEEP") && !HasFailure())
        fs::remove_all(dir);
}
