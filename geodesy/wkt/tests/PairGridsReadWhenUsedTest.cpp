// A pair set up by its codes finds its candidates' grids in the shift
// folder without reading them: a grid is read when a point first needs
// it. A grid found at set-up that cannot be read then (damaged, or gone
// since) refuses the points it serves, naming the file; another of the
// pair's transformations does not take them over unsaid.

#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/tests/EpsgOperationRows.h"
#include "geodesy/wkt/tests/ShiftFolder.h"
#include "platform/FileChangeWatch.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;
using epsg_rows::dataset;

namespace
{

namespace fs = std::filesystem;

/// A shift folder holding copies of proj-data's NTv2 grids (or none),
/// removed at the end.
class grid_copies
{
public:
    explicit grid_copies(bool copies = true)
    {
        char pattern[] = "/tmp/kve-pair-grids-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            return;
        m_folder = pattern;
        if (!copies)
            return;
        for (const fs::directory_entry& entry : fs::directory_iterator("/usr/share/proj"))
            if (entry.path().extension() == ".gsb")
                fs::copy_file(entry.path(), m_folder / entry.path().filename());
    }
    ~grid_copies()
    {
        std::error_code error;
        if (!m_folder.empty())
            fs::remove_all(m_folder, error);
    }
    grid_copies(const grid_copies&) = delete;
    grid_copies& operator=(const grid_copies&) = delete;

    std::string folder() const { return m_folder.string() + "/"; }
    /// The swiss grids of the folder.
    std::vector<fs::path> swiss_grids() const
    {
        std::vector<fs::path> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder))
            if (entry.path().filename().string().rfind("CHENYX06", 0) == 0)
                found.push_back(entry.path());
        return found;
    }
    /// Each swiss grid replaced by bytes no grid reader takes.
    void damage_swiss_grids() const
    {
        for (const fs::path& file : swiss_grids())
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << std::string(4096, 'x');
        }
    }
    void remove_swiss_grids() const
    {
        for (const fs::path& file : swiss_grids())
            fs::remove(file);
    }

private:
    fs::path m_folder;
};

struct swiss_point
{
    epsg_code target;
    double longitude, latitude;
};

/// CH1903 to ETRS89 and to WGS 84 at Bern and at Zurich, where the swiss
/// grids serve (the others' Helmert shifts hold the points too).
const std::vector<swiss_point> swiss_points = {
    {4258, 7.44, 46.95}, {4326, 7.44, 46.95}, {4258, 8.54, 47.37}, {4326, 8.54, 47.37}};

bool names_a_swiss_grid(const std::string& text, const grid_copies& grids)
{
    return text.find(grids.folder() + "CHENYX06") != std::string::npos &&
           text.find("cannot be read") != std::string::npos;
}

} // namespace

TEST(PairGridsReadWhenUsed, ADamagedGridRefusesThePointsItServesNamingTheFile)
{
    const grid_copies grids;
    ASSERT_FALSE(grids.swiss_grids().empty()) << "proj-data must be installed";
    grids.damage_swiss_grids();
    const KveTest::ShiftFolder folder(grids.folder());
    for (const swiss_point& p : swiss_points)
    {
        crs_description source(dataset()), target(dataset());
        ASSERT_TRUE(source.set_epsg_code(4149) && target.set_epsg_code(p.target));
        crs_transformation t(dataset(), nullptr, &source, &target, 0);
        ASSERT_TRUE(t.valid()) << p.target << ": " << t.refusal_text();
        double x = p.longitude, y = p.latitude;
        t.transform_arrays(1, &x, &y, nullptr);
        EXPECT_EQ(t.status(), 3) << "to " << p.target << " at " << p.longitude << " " << p.latitude
                                 << ": " << x << " " << y;
        EXPECT_TRUE(names_a_swiss_grid(t.refusal_text(), grids)) << t.refusal_text();
    }
}

TEST(PairGridsReadWhenUsed, SetUpReadsNoGridAndAGridGoneSinceRefusesItsPoints)
{
    const grid_copies grids;
    ASSERT_FALSE(grids.swiss_grids().empty()) << "proj-data must be installed";
    const KveTest::ShiftFolder folder(grids.folder());
    for (const swiss_point& p : swiss_points)
    {
        Kve::Platform::ForgetReadFiles();
        crs_description source(dataset()), target(dataset());
        ASSERT_TRUE(source.set_epsg_code(4149) && target.set_epsg_code(p.target));
        crs_transformation t(dataset(), nullptr, &source, &target, 0);
        ASSERT_TRUE(t.valid()) << p.target << ": " << t.refusal_text();
        // A file the set-up read and that is gone now is listed as changed.
        const grid_copies kept(false); // the grids as they were, for the next pair
        for (const fs::path& file : grids.swiss_grids())
            fs::rename(file, kept.folder() + file.filename().string());
        EXPECT_TRUE(Kve::Platform::ChangedReadFiles().empty())
            << "to " << p.target << ": the set-up read "
            << Kve::Platform::ChangedReadFiles().front();
        double x = p.longitude, y = p.latitude;
        t.transform_arrays(1, &x, &y, nullptr);
        EXPECT_EQ(t.status(), 3) << "to " << p.target << ": " << x << " " << y;
        EXPECT_TRUE(names_a_swiss_grid(t.refusal_text(), grids)) << t.refusal_text();
        for (const fs::path& file : kept.swiss_grids())
            fs::rename(file, grids.folder() + file.filename().string());
    }
}
