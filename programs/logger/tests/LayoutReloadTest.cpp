// A layout added to or changed in the logger's folder is loaded again,
// through the folder watch and the driver's next cycle.
#include <gtest/gtest.h>

#include "layout/CRynexItem.h"
#include "layout/CRynexXml.h"
#include "online/CRynexEncode.h"
#include "programs/logger/CDrvVastel.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace
{
void WriteLayout(const fs::path& path, std::int32_t flags, const std::string& prefix)
{
    CRynexXml layout;
    layout.header.kind = LayoutKindLogFile;
    layout.header.output.outputFlags = flags;
    layout.header.output.prefix = prefix;
    layout.AddItem(std::make_unique<CRynexItem>(70));
    ASSERT_TRUE(layout.Save(path.string()));
}

// Runs the driver's cycles (no trigger) until `done`, or the alarm: a reload
// takes a quarter of a second and the load of two layouts, a starved
// sanitizer build a few times that.
template <typename Done>
bool CyclesUntil(Kve::Logger::CDrvVastel& driver, Done done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end)
    {
        driver.Cycle(true);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
} // namespace

TEST(LayoutReload, ChangedFolderIsReloaded)
{
    const fs::path dir = fs::temp_directory_path() / ("kve_reload_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    WriteLayout(dir / "a.xml", CQOutput::FlagEnabled, "A,");
    WriteLayout(dir / "b.xml", 0, "B,");
    Kve::Logger::CDrvVastel driver("", dir.string());
    driver.LoadOutputs();
    driver.CreateFileChangeThread();
    ASSERT_EQ(driver.outputs.GetSize(), 1);
    // Enabling b.xml adds it.
    WriteLayout(dir / "b.xml", CQOutput::FlagEnabled, "B,");
    EXPECT_TRUE(CyclesUntil(driver, [&] { return driver.outputs.GetSize() == 2; }));
    // A changed prefix is taken as well.
    WriteLayout(dir / "a.xml", CQOutput::FlagEnabled, "AA,");
    EXPECT_TRUE(CyclesUntil(driver, [&] {
        return driver.outputs.GetSize() == 2 && driver.outputs.GetAt(0)->Layout.header.output.prefix == "AA,";
    }));
    driver.KillFileChangeThread();
    fs::remove_all(dir);
}
