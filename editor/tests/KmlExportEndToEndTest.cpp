// End to end: the generated "KML EXPORT" layout run by the export program
// over a sample database, its KML read by GDAL's ogrinfo.

#include "editor/CKMLGenerator.h"
#include "editor/tests/EditorTestSupport.h"
#include "layout/CRynexXml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

// Plain searches: the texts are too long for a backtracking regex.
int CountOf(const std::string& text, const std::string& what)
{
    // Matches do not overlap, because each search resumes behind the previous match.
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + what.size()))
        ++count;
    return count;
}

std::string Between(const std::string& text, const std::string& open, const std::string& close,
                    std::size_t from = 0)
{
    // The closing text is searched only after the opening one. If either is missing the result is
    // empty, and so it is when `from` is npos because an earlier search failed.
    const std::size_t start = text.find(open, from);
    if (start == std::string::npos)
        return {};
    const std::size_t end = text.find(close, start + open.size());
    return end == std::string::npos ? std::string()
                                    : text.substr(start + open.size(), end - start - open.size());
}

} // namespace

// The sample program builds a project, the generator's layout is saved next to it, and the export
// program runs that layout over the project's database. The track is then counted twice, once in
// the raw KML and once as ogrinfo reads it, and both counts must agree.
TEST(KmlExportEndToEnd, OneLineStringWithAPointPerRecord)
{
    const std::filesystem::path programs = TARNIK_FOLDER;
    if (!std::filesystem::exists(programs / "tarnik") ||
        !std::filesystem::exists(programs / "tarnik-sample"))
        GTEST_SKIP() << "the export program is not built";
    const auto folder = EditorTestFolder("kml_e2e");
    const auto project = folder / "project";
    ASSERT_EQ(
        std::system(((programs / "tarnik-sample").string() + " " + KVE_SOURCE_DIR +
                     "/layout/samples/SampleExport.xml '" + project.string() + "' >/dev/null 2>&1")
                        .c_str()),
        0);

    CKMLGenerator generator;
    generator.settings.positionSystem = 1; // the sample's positioning system
    generator.Generate();
    CRynexXml layout;
    // The generated layout is copied into a plain one, which gets its own output folder before it
    // is saved for the export program.
    layout.CopyFrom(generator);
    const auto output = folder / "out";
    std::filesystem::create_directories(output);
    layout.header.output.folder = output.string();
    const std::string layoutPath = (folder / "KML EXPORT.xml").string();
    ASSERT_TRUE(layout.Save(layoutPath));

    // Error output is joined into the log, so a missing KML file is reported with the program's
    // own messages.
    const std::string log = RunCommand((programs / "tarnik").string() + " '" + layoutPath + "' '" +
                                       (project / "Database" / "Sample.db").string() + "' 2>&1");
    const auto kml = output / "Sample.kml";
    ASSERT_TRUE(std::filesystem::exists(kml)) << log;

    const std::string info = RunCommand("ogrinfo -ro -al '" + kml.string() + "' 2>&1");
    EXPECT_EQ(CountOf(info, "LINESTRING"), 1) << info.substr(0, 2000);
    std::ifstream in(kml);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // One "lon,lat,height" triple a record inside the track's coordinates.
    std::istringstream triples(Between(text, "<coordinates>", "</coordinates>"));
    int records = 0;
    // Triples are separated by white space. Only pieces with exactly two commas count as a record.
    for (std::string triple; triples >> triple;)
        records += CountOf(triple, ",") == 2;
    EXPECT_GT(records, 10) << text.substr(0, 2000);
    const std::string wkt = Between(info, "(", ")", info.find("LINESTRING"));
    // In the geometry text commas stand between points, so there is one more point than commas.
    EXPECT_EQ(CountOf(wkt, ",") + 1, records);
    // After a failure the folder is kept, so its files can be looked at.
    if (!::testing::Test::HasFailure())
        std::filesystem::remove_all(folder);
}
