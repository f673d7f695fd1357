// Old generic output layouts move to the public folder: only files that
// load as layouts, never the other drivers' layouts, never over a file
// already there.
#include <gtest/gtest.h>

#include "layout/CRynexXml.h"
#include "layout/LegacyOutputLayouts.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// A failed ASSERT here returns from this helper only, so the calling test is marked failed but
// still runs on with the file missing.
void WriteLayout(const fs::path& path, const std::string& name)
{
    CRynexXml layout;
    layout.header.kind = LayoutKindDriver;
    layout.header.name = name;
    ASSERT_TRUE(layout.Save(path.string()));
}
} // namespace

TEST(LegacyOutputLayouts, MovesOnlyLoadableLayoutsOfThisDriverWithoutOverwriting)
{
    // The process id keeps concurrent runs apart, and the folder is cleared first because a
    // leftover with the same id would change the counts below.
    const fs::path root = fs::temp_directory_path() / ("kve_legacy_layouts_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path old = root / "old", fresh = root / "new";
    fs::create_directories(old);
    fs::create_directories(fresh);
    WriteLayout(old / "GGA.xml", "GGA");
    WriteLayout(old / "HDT.xml", "HDT");
    WriteLayout(old / "DrvDensityLog.xml", "density");
    WriteLayout(old / "Kept.xml", "old kept");
    WriteLayout(fresh / "Kept.xml", "new kept");
    // The temporary stream is destroyed at the end of this statement, so the text is on disk
    // before the move reads the folder.
    std::ofstream(old / "broken.xml") << "no layout";

    // Five files lie in the old folder and only GGA and HDT count: one belongs to another driver,
    // one name is taken, one does not load.
    EXPECT_EQ(MoveLegacyOutputLayouts(old.string(), fresh.string()), 2);
    EXPECT_TRUE(fs::exists(fresh / "GGA.xml") && fs::exists(fresh / "HDT.xml"));
    EXPECT_FALSE(fs::exists(old / "GGA.xml"));
    EXPECT_TRUE(fs::exists(old / "DrvDensityLog.xml") && !fs::exists(fresh / "DrvDensityLog.xml"));
    EXPECT_TRUE(fs::exists(old / "broken.xml"));
    CRynexXml kept;
    ASSERT_TRUE(kept.Load((fresh / "Kept.xml").string(), -1));
    EXPECT_EQ(kept.header.name, "new kept") << "a layout already in the new folder is never overwritten";
    EXPECT_TRUE(fs::exists(old / "Kept.xml"));

    // A missing source folder gives 0, not an exception. Kept.xml is still a loadable layout in
    // the old folder when the empty target is tried next.
    EXPECT_EQ(MoveLegacyOutputLayouts((root / "missing").string(), fresh.string()), 0);
    EXPECT_EQ(MoveLegacyOutputLayouts(old.string(), ""), 0);
    fs::remove_all(root);
}
