/*
 * Checks which store the display's settings go to and what is on disk afterwards. The parsed
 * command line decides: two arguments select XML files, in a folder for the user and one that is
 * shared, and a single argument selects the settings database. The provider hands out one user
 * store and switches its section with each request. XML files are written when the provider is
 * destroyed or its user settings are saved, so several tests close it in an inner scope before
 * they look at the disk.
 */
#include "programs/display/engine/CKVESettings.h"
#include "programs/display/engine/CSettingsProvider.h"
#include "core/CKVERegistry.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace Kve;

namespace
{

// The list begins with the program itself, as argv does, so "two arguments" means three entries.
DisplayCommandLine Line(std::vector<std::string> arguments)
{
    return DisplayCommandLine::Parse(arguments);
}

TEST(DisplayCommandLine, TwoArgumentsSelectSettingsFiles)
{
    const auto xml = Line({"/opt/kve/Ordune", "Display 1", "Survey A"});
    EXPECT_TRUE(xml.useXmlFiles);
    EXPECT_EQ(xml.programName, "Ordune");
    EXPECT_EQ(xml.name, "Display 1");
    EXPECT_EQ(xml.subFolder, "Survey A");
    // Three arguments are not the XML form: they are joined with blanks into one name, "Display 1
    // x". The program name loses its folder and an ".exe" ending before it is used in file names.
    const auto one = Line({"Ordune", "Display", "1", "x"});
    EXPECT_FALSE(one.useXmlFiles);
    EXPECT_EQ(one.name, "Display 1 x");
    EXPECT_FALSE(Line({"Ordune.exe", "Display 1"}).useXmlFiles);
    EXPECT_EQ(Line({"Ordune.exe"}).programName, "Ordune");
    EXPECT_EQ(Line({"Ordune"}).name, "");
}

// Mind the trailing slashes: the user folder comes without one, the shared and Vbul folders with
// one.
TEST(SettingsProvider, XmlModeNamesTheUserFileInTheDisplayFolder)
{
    test::TestFolder folder;
    const std::string display = folder.Path() + "/Settings/Display/";
    CSettingsProvider provider(2, 2, Line({"Ordune", "Display 1", "Survey A"}), display);
    EXPECT_TRUE(provider.UsesXmlFiles());
    EXPECT_EQ(provider.GetUserFolder(), display + "Survey A");
    EXPECT_EQ(provider.GetUserFileName(), "Settings.Ordune.Display 1.xml");
    std::string shared;
    // The answer is false in this fresh folder, but the path is filled in all the same.
    EXPECT_FALSE(provider.GetSharedFolder(shared));
    EXPECT_EQ(shared, display + "Shared/");
    EXPECT_EQ(provider.GetVbulFolder(), display + "Survey A/Vbul/Display 1/");
    // Unlike the getters above, this call creates the folder it names.
    const std::string vbor = provider.MakeVborFolder();
    EXPECT_TRUE(std::filesystem::is_directory(vbor)) << vbor;
}

TEST(SettingsProvider, SectionsShareOneFileWrittenAtDestruction)
{
    test::TestFolder folder;
    const std::string display = folder.Path() + "/Display/";
    const std::string file = display + "Survey A/Settings.Ordune.Display 1.xml";
    {
        CSettingsProvider provider(2, 2, Line({"Ordune", "Display 1", "Survey A"}), display);
        ISettingsProvider* a = provider.GetUserSettings("A");
        a->WriteInt("x", 1);
        ISettingsProvider* b = provider.GetUserSettings("B");
        // Asking for another section returns the same object, so a pointer kept from an earlier
        // request is no separate store for its section. Each value is written here before the next
        // section is requested.
        EXPECT_EQ(a, b);
        b->WriteInt("y", 2);
        provider.GetSharedSettings("Toolbars")->WriteInt("z", 3);
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    // Needs xmllint on the machine. The quotes are there because the path contains blanks.
    const std::string command = "xmllint --noout '" + file + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    // Reads the file without the provider, with section "A" given at once, to prove that x did not
    // end up under "B".
    CKVESettings check("Ordune", "Display 1", "A");
    ASSERT_TRUE(check.Load(display + "Survey A"));
    std::int32_t x = 0;
    EXPECT_EQ(check.ReadInt("x", x), 1);
    EXPECT_EQ(x, 1);
    EXPECT_TRUE(std::filesystem::exists(display + "Shared/Settings.Ordune.Shared.xml"));

    // Reading only still writes the file and its folder.
    std::filesystem::remove_all(display);
    {
        CSettingsProvider provider(2, 2, Line({"Ordune", "Display 1", "Survey A"}), display);
        std::int32_t v = 0;
        // No value is written, yet asking for the store is enough for the file to appear at
        // destruction.
        provider.GetUserSettings("")->ReadIntOr("v", v, 0);
    }
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST(SettingsProvider, SaveUserSettingsClosesTheStore)
{
    test::TestFolder folder;
    CSettingsProvider provider(2, 2, Line({"Ordune", "D", "S"}), folder.Path() + "/");
    // The store comes into being with the first GetUserSettings, so there is nothing to save
    // before it.
    EXPECT_FALSE(provider.SaveUserSettings()) << "no store yet";
    provider.GetUserSettings("")->WriteInt("a", 1);
    EXPECT_TRUE(provider.SaveUserSettings());
    EXPECT_TRUE(std::filesystem::exists(folder / "S/Settings.Ordune.D.xml"));
    provider.DeleteUserSettings("") ;
    EXPECT_TRUE(std::filesystem::exists(folder / "S/Settings.Ordune.D.xml")) << "XML mode deletes nothing";
}

// Points the settings database at a temporary folder through the environment, so the tests do not
// touch the user's own settings. The variable has to be set before a provider opens its store.
class RegistryModeTest : public ::testing::Test
{
protected:
    void SetUp() override { ::setenv("KVE_CONFIG_HOME", (folder_ / "config").c_str(), 1); }
    void TearDown() override { ::unsetenv("KVE_CONFIG_HOME"); }
    test::TestFolder folder_;
};

TEST_F(RegistryModeTest, OneArgumentUsesTheSettingsStore)
{
    {
        CSettingsProvider provider(2, 2, Line({"Ordune", "Display 1"}), folder_.Path() + "/");
        EXPECT_FALSE(provider.UsesXmlFiles());
        ISettingsProvider* user = provider.GetUserSettings("Bars");
        EXPECT_NE(dynamic_cast<CKVERegistry*>(user), nullptr);
        // Key names in this mode are joined with backslashes, while the XML store uses slashes.
        EXPECT_EQ(provider.GetRegistryKeyName(), "Ordune\\Display 1\\Bars");
        user->WriteInt("x", 41);
        ISettingsProvider* shared = provider.GetSharedSettings("Toolbars");
        EXPECT_NE(shared->GetKeyPath().find("Shared\\Toolbars"), std::string::npos) << shared->GetKeyPath();
    }
    EXPECT_TRUE(std::filesystem::exists(folder_ / "config/settings.sqlite"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "Settings.Ordune.Display 1.xml"));
    // A second provider with the same name must find the value in the database, as the first one
    // is already destroyed.
    CSettingsProvider provider(2, 2, Line({"Ordune", "Display 1"}), folder_.Path() + "/");
    std::int32_t x = 0;
    EXPECT_EQ(provider.GetUserSettings("Bars")->ReadInt("x", x), 1);
    EXPECT_EQ(x, 41);
    provider.DeleteUserSettings("Bars");
    // Cleared so that the old 41 cannot be mistaken for a value read after the deletion.
    x = 0;
    EXPECT_EQ(provider.GetUserSettings("Bars")->ReadInt("x", x), 0);
}

// The mode can change during the provider's life, and the next request then returns a store of the
// other kind. The casts check the actual class, since both come back as ISettingsProvider.
TEST_F(RegistryModeTest, SwitchingToXmlFilesAndBack)
{
    CSettingsProvider provider(2, 2, Line({"Ordune", "D"}), folder_.Path() + "/");
    provider.SetUseXmlFiles(true);
    EXPECT_TRUE(provider.UsesXmlFiles());
    EXPECT_NE(dynamic_cast<CKVESettings*>(provider.GetUserSettings("")), nullptr);
    provider.SetUseXmlFiles(false);
    EXPECT_NE(dynamic_cast<CKVERegistry*>(provider.GetUserSettings("")), nullptr);
}

} // namespace
