// Keywords of model definitions and the search for model files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/CKVERegistry.h"
#include "geodesy/legacy_projections/ModelFileSearch.h"
#include "geodesy/legacy_projections/ModelSettings.h"

namespace
{
// Lets a test run in an empty folder of its own and puts the old state back at scope end, also
// when an assertion leaves the test early.
struct TempFolder
{
    std::filesystem::path path;
    // Initialised before the constructor body runs, so it still holds the folder from before the
    // change.
    std::filesystem::path old = std::filesystem::current_path();
    TempFolder()
    {
        // mkdtemp overwrites the six X characters in place, so this must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/kve_models_XXXXXX";
        path = mkdtemp(pattern);
        setenv("KVE_CONFIG_HOME", (path / "config").c_str(), 1);
        std::filesystem::current_path(path);
    }
    ~TempFolder()
    {
        // Leave the folder first, so that the process never stands in a directory that has been
        // removed.
        std::filesystem::current_path(old);
        std::filesystem::remove_all(path);
        unsetenv("KVE_CONFIG_HOME");
    }
    void Touch(const std::string& relative)
    {
        // ofstream creates no folders: "Geoid/model.bin" needs "Geoid" to exist.
        std::filesystem::create_directories((path / relative).parent_path());
        std::ofstream(path / relative) << "x";
    }
};
} // namespace

TEST(ModelSettings, KeywordsReadAndWritten)
{
    TempFolder folder;
    EXPECT_EQ(ParseModelStatus("Disabled"), 2);
    EXPECT_EQ(ParseModelStatus("invalid"), 3);
    EXPECT_EQ(ParseModelStatus(""), 3);
    EXPECT_EQ(ModelStatusKeyword(3), "invalid");
    EXPECT_EQ(ParseCalcOption("pro"), 32);
    EXPECT_EQ(ParseFileOption("pro"), 42);
    EXPECT_EQ(ParseFileOption("TIN"), 40);
    EXPECT_EQ(ParseFileOption("Bfz"), 42);
    EXPECT_EQ(ParseFileOption("KVE"), 32);
    EXPECT_EQ(ParseFileOption("grid"), 0);
    EXPECT_EQ(ParseFileOption("OSTN02"), 23);
    EXPECT_EQ(FileOptionKeyword(42), "bfzvom");
    EXPECT_EQ(FileOptionKeyword(41), "pro");
    EXPECT_EQ(FileOptionCaption(28), "manual geoid height value");
    EXPECT_EQ(ParseFileDatum("itrf2008"), -3);
    EXPECT_EQ(ParseFileDatum("ITRF"), -2);
    EXPECT_EQ(ParseFileDatum("ED50"), 0);
    EXPECT_EQ(FileDatumKeyword(-3), "GRS80");
    for (const char* k : {"TEXT", "xyz", ""})
        EXPECT_EQ(ParseFileType(k), 0x4000) << k;
    EXPECT_EQ(ParseFileType("Binary"), 0x8000);
    EXPECT_EQ(FileTypeCaption(7), "ASCII Text");
    EXPECT_FALSE(IsKnownModelStatus(-1));
    EXPECT_TRUE(IsGeographicFormat(28));
    EXPECT_TRUE(IsGridFormat(26));
    EXPECT_TRUE(IsProjectModelFile("a/B.BfzVom"));
    EXPECT_FALSE(IsTerrainProjectFile("a.prox"));

    // The stored extension changes what "pro" means: 32 and 42 above, 31 for both parsers from
    // here on.
    Kve::CKVERegistry(2, 1).WriteString("ProjectGeoidFileExt", "pro");
    EXPECT_EQ(ParseCalcOption("pro"), 31);
    EXPECT_EQ(ParseFileOption("pro"), 31);
}

TEST(ModelFileSearch, NamesAndFolders)
{
    EXPECT_EQ(ExtractFileName("C:\\data\\egm.dll", false), "egm.dll");
    EXPECT_EQ(ExtractFileName("C:\\data\\egm.grd", true), "egm");
    // The dot in the folder "a.b" must not be taken for the start of an extension.
    EXPECT_EQ(MakeFileNameWithExtension("C:\\a.b\\model", "bin"), "model.bin");
    EXPECT_EQ(MakeFileNameWithExtension("C:\\m\\geoid.grd", ".bin"), "geoid.bin");
    EXPECT_EQ(GetDefaultShiftFolderName("grid.LAS"), "NadCon");
    EXPECT_EQ(GetDefaultShiftFolderName("grid.gsb"), "Shift");
    EXPECT_EQ(GetDefaultShiftFolderName("a.x"), "Shift");

    TempFolder folder;
    folder.Touch("Geoid/model.bin");
    folder.Touch("Geoid/egm.dll");
    folder.Touch("NadCon/grid.las");
    std::string tried;
    // The folder of the given path does not exist here; the file is found by its bare name below
    // "Geoid".
    const std::string found = SearchGeoidFile("D:\\x\\model.bin", tried, "");
    EXPECT_TRUE(std::filesystem::equivalent(found, folder.path / "Geoid/model.bin")) << found;
    // A library is searched like any other file.
    EXPECT_TRUE(std::filesystem::equivalent(FindGeoidFile("C:\\data\\egm.dll", ""),
                                            folder.path / "Geoid/egm.dll"));
    // Emptied so that the text found below can only come from the next search.
    tried.clear();
    // A failed geoid search returns the name it was given, whereas a failed shift file search
    // returns an empty string.
    EXPECT_EQ(SearchGeoidFile("missing.bin", tried, ""), "missing.bin");
    EXPECT_NE(tried.find("missing.bin\n"), std::string::npos);
    // Compares the files themselves, so a relative and an absolute path to the same file both
    // pass.
    EXPECT_TRUE(std::filesystem::equivalent(FindShiftFile("c:\\grids\\grid.las"),
                                            folder.path / "NadCon/grid.las"));
    EXPECT_EQ(FindShiftFile("other.las"), "");
}
