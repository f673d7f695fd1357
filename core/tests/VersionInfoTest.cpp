/*
 * Reads version strings and numbers back from the running test program through three readers, and
 * checks the release version lookup built on top of them. Each test also covers the misses: a
 * block that does not answer, an unknown string name, a file without version data. The last test
 * first lets the program's own data answer and then writes a stored value, so the order of its
 * steps matters.
 */
#include "core/CFileVersion.h"
#include "core/CKVERegistry.h"
#include "core/CModuleVersionInfo.h"
#include "core/CVersionResource.h"
#include "core/ProductKeys.h"
#include "platform/ElfSection.h"

#include "SettingsTestFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Kve;

// This test program carries version information from its build (see
// core/CMakeLists.txt): block 040904B0, file version 1.2.3.4, product
// version 8.18.0.0, company "KVE", product "Core tests", product version text "8.18".

TEST(VersionInfo, RunningProgramAnswersThroughTheFirstBlock)
{
    CFileVersion version;
    EXPECT_EQ(version.GetCompanyName(), "KVE");
    EXPECT_EQ(version.GetProductName(), "Core tests");
    EXPECT_EQ(version.GetProductVersion(), "8.18");
    EXPECT_EQ(version.GetSpecialBuild(), "");
    EXPECT_EQ(version.BlockCount(), 2); // the first block answered: both stay
    std::int32_t parts[4];
    EXPECT_TRUE(version.GetProductVersionParts(parts[0], parts[1], parts[2], parts[3]));
    EXPECT_EQ(parts[0], 8);
    EXPECT_EQ(parts[1], 18);
}

TEST(VersionInfo, SecondBlockThatAnswersIsKept)
{
    const std::string self = Platform::RunningProgramPath().string();
    // The first block name does not answer and is dropped, so one block is left. It keeps the
    // spelling given here, although the build writes the name with a capital B.
    CFileVersion version(self, "040904E4", "040904b0");
    EXPECT_EQ(version.GetCompanyName(), "KVE");
    EXPECT_EQ(version.BlockCount(), 1);
    EXPECT_EQ(version.Block(0), "040904b0");

    // With no second block to fall back on, the lookup gives an empty string.
    CFileVersion other(self, "040904E4");
    EXPECT_EQ(other.GetCompanyName(), "");
}

TEST(VersionInfo, ResourceReaderFallsBackToTheProgramAndModulesWithoutInfoAreEmpty)
{
    CVersionResource resource;
    EXPECT_TRUE(resource.Load("/no/such/file"));
    std::string value;
    EXPECT_TRUE(resource.GetString("ProductName", value));
    EXPECT_EQ(value, "Core tests");
    // The failed lookup must also clear value, which still holds "Core tests" from the lookup
    // before.
    EXPECT_FALSE(resource.GetString("Missing", value));
    EXPECT_EQ(value, "");

    CModuleVersionInfo module;
    EXPECT_TRUE(module.Load(Platform::RunningProgramPath().string()));
    std::uint16_t fileVersion[4];
    module.GetFileVersion(fileVersion);
    EXPECT_EQ(fileVersion[0], 1);
    EXPECT_EQ(fileVersion[3], 4);
    char company[8];
    EXPECT_TRUE(module.GetCompanyName(company, sizeof company));
    EXPECT_STREQ(company, "KVE");

    // A file that is no ELF file, or has no version section, gives nothing.
    const auto junk = std::filesystem::temp_directory_path() / ("kve-junk-" + std::to_string(::getpid()));
    // The literal is split after \x7f because E is a hex digit and would otherwise be read as part
    // of the escape.
    std::ofstream(junk) << "\x7f" "ELF garbage that claims to be an ELF file";
    CModuleVersionInfo none;
    EXPECT_FALSE(none.Load(junk.string()));
    none.GetProductVersion(fileVersion);
    EXPECT_EQ(fileVersion[0], 0);
    std::filesystem::remove(junk);
    EXPECT_FALSE(none.Load("/bin/sh"));
}

TEST(VersionInfo, ReleaseVersionFromTheStoreOrTheProgram)
{
    KveTest::ScopedSettingsFolder folder;
    CKVERegistry provider(0, 0);
    std::string release;
    EXPECT_TRUE(GetProductReleaseVersion(provider, "TOVRa", "8.18", &release, false));
    EXPECT_EQ(release, "8.18.0000.00.00.0"); // no string "FileVersion" in this program's block

    auto key = RegistryKey::Create(HKEY_LOCAL_MACHINE, "Software\\KVE\\TOVRa\\8.18");
    // The size counts the terminating zero: 11 characters plus 1.
    key->SetValue("Release Version", Platform::kRegSz, "8.18.2024.1", 12);
    // The same call as before now returns the stored value, which goes before the one made from
    // the program's version.
    EXPECT_TRUE(GetProductReleaseVersion(provider, "TOVRa", "8.18", &release, false));
    EXPECT_EQ(release, "8.18.2024.1");
}
