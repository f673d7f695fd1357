#include "core/StoredPathOnDisk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{

struct TempFolder
{
    std::filesystem::path path;
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kve-stored-path-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};

} // namespace

TEST(StoredPathOnDisk, ALayoutsCharacterSetBecomesUtf8)
{
    const struct
    {
        const char* stored;
        const char* disk;
    } cases[] = {
        {"/data/Sample.txt", "/data/Sample.txt"},
        {"/data/Sample_Tiefe\xB0.txt", "/data/Sample_Tiefe\xC2\xB0.txt"},
        {"/data/M\xFC" "ller/x\xE9.txt", "/data/M\xC3\xBC" "ller/x\xC3\xA9.txt"},
        // Windows-1252's own byte for the euro sign
        {"/data/\x80.txt", "/data/\xE2\x82\xAC.txt"},
        {"relative/\xB0", "relative/\xC2\xB0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Kve::StoredPathOnDisk(c.stored), c.disk) << c.stored;
}

TEST(StoredPathOnDisk, AFolderStoredInUtf8ByEarlierDialogsIsStillFound)
{
    TempFolder temp;
    const std::string base = temp.path.string();
    const std::string utf8Folder = base + "/Pr\xC3\xBC" "fung";
    std::filesystem::create_directory(utf8Folder);
    // The folder as an earlier dialog stored it, the file name as typed.
    EXPECT_EQ(Kve::StoredPathOnDisk(utf8Folder + "/Tiefe\xB0.txt"), utf8Folder + "/Tiefe\xC2\xB0.txt");
    EXPECT_EQ(Kve::StoredPathOnDisk(utf8Folder), utf8Folder);
    // The same folder stored in the layout's character set.
    EXPECT_EQ(Kve::StoredPathOnDisk(base + "/Pr\xFC" "fung/a.txt"), utf8Folder + "/a.txt");
    // An old output whose name was the raw byte is not taken up: the file
    // goes by its name as typed.
    std::ofstream(base + "/old\xB0.txt") << "x";
    EXPECT_EQ(Kve::StoredPathOnDisk(base + "/old\xB0.txt"), base + "/old\xC2\xB0.txt");
    // Where both names are on the disk, the layout's character set wins.
    const std::string both = base + "/\xC3\xA9";
    std::filesystem::create_directory(both);
    std::filesystem::create_directory(base + "/\xC3\x83\xC2\xA9");
    EXPECT_EQ(Kve::StoredPathOnDisk(both), base + "/\xC3\x83\xC2\xA9");
}

TEST(StoredPathOnDisk, ADialogsPathIsStoredInTheLayoutsCharacterSet)
{
    std::string stored;
    ASSERT_TRUE(Kve::DiskPathToStored("/data/Pr\xC3\xBC" "fung \xE2\x82\xAC", stored));
    EXPECT_EQ(stored, "/data/Pr\xFC" "fung \x80");
    EXPECT_EQ(Kve::StoredPathOnDisk(stored), "/data/Pr\xC3\xBC" "fung \xE2\x82\xAC");
    stored = "kept";
    EXPECT_FALSE(Kve::DiskPathToStored("/data/\xC5\x81\xC3\xB3" "d\xC5\xBA", stored)) << "no byte for the L with stroke";
    EXPECT_EQ(stored, "kept");
    EXPECT_FALSE(Kve::DiskPathToStored("/data/\xFF", stored)) << "not UTF-8";
    EXPECT_NE(Kve::StoredPathRefusal("/data/\xC5\x81\xC3\xB3" "d").find("\"/data/?\xF3" "d\""), std::string::npos);
    EXPECT_EQ(Kve::StoredPathRefusal("/data/\xC5\x81" "eba.db", Kve::StoredPathKind::File).rfind("The file \"/data/?eba.db\"", 0), 0u);
}
