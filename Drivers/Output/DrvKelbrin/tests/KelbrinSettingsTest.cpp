// The window's remembered state: options and layout list written and read
// back in the driver's section, a replaced section keeps no removed
// output, and the command line's layouts (folder, file, definitions file)
// replace the list and lock the interface.
#include <gtest/gtest.h>

#include "Drivers/Output/DrvKelbrin/KelbrinSettings.h"
#include "core/CKVERegistry.h"
#include "core/tests/SettingsTestFolder.h"
#include "layout/CRynexXml.h"
#include "layout/LayoutProject.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Kve::Udp;
namespace fs = std::filesystem;

namespace
{
std::string WriteLayout(const fs::path& dir, const std::string& name)
{
    fs::create_directories(dir);
    CRynexXml layout;
    layout.header.kind = LayoutKindDriver;
    layout.header.name = name;
    const std::string path = (dir / (name + ".xml")).string();
    EXPECT_TRUE(layout.Save(path));
    return path;
}
} // namespace

TEST(KelbrinSettings, OptionsAndOutputsReadBackAndRemovedOutputsVanish)
{
    KveTest::ScopedSettingsFolder folder;
    KelbrinOptions options;
    {
        const LayoutProject project;
        CRynexOutputList none;
        LoadKelbrinSettings(*OpenKelbrinSettings("Udp One"), options, none, project);
        EXPECT_FALSE(options.lockUI);
        EXPECT_TRUE(options.showOutput && options.showPortUsage && options.showTooltips && options.allowAnimation);
        EXPECT_EQ(none.GetSize(), 0);
    }
    options = {true, false, true, false, true};
    CRynexOutputList outputs;
    for (const char* name : {"/l/a.xml", "/l/b.xml", "/l/c.xml"}) outputs.AddEncode()->Layout.header.filePath = name;
    ReplaceKelbrinSettings("Udp One", options, outputs);
    outputs.RemoveEncode(2);
    ReplaceKelbrinSettings("Udp One", options, outputs);

    Kve::CKVERegistry store("DrvKelbrin", "Udp One", 2, 3);
    std::string stale;
    EXPECT_FALSE(store.ReadString("Msg_02", stale)) << "a removed output stays removed";
    std::int32_t animation = -1;
    ASSERT_TRUE(store.ReadInt("5_RealWorld", animation));
    EXPECT_EQ(animation, 1);

    KelbrinOptions back;
    CRynexOutputList loaded;
    const LayoutProject project;
    LoadKelbrinSettings(store, back, loaded, project);
    EXPECT_TRUE(back.lockUI);
    EXPECT_FALSE(back.showOutput);
    EXPECT_TRUE(back.showPortUsage);
    EXPECT_FALSE(back.showTooltips);
    EXPECT_TRUE(back.allowAnimation);
    ASSERT_EQ(loaded.GetSize(), 2);
    EXPECT_EQ(FileNamePart(loaded.GetAt(1)->Layout.header.GetFilePath()), "b.xml");
}

TEST(KelbrinSettings, CommandLineLayoutsReplaceTheListAndLock)
{
    const fs::path root = fs::temp_directory_path() / ("kve_kelbrin_cmd_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const std::string a = WriteLayout(root / "set", "A");
    WriteLayout(root / "set", "B");
    const std::string defined = WriteLayout(root / "definitions", "D");
    WriteLayout(root, "outside");
    const std::string definitions = (root / "definitions").string();
    {
        std::ofstream(root / "set" / "broken.xml") << "not a layout";
    }
    struct Case
    {
        std::vector<std::string> arguments;
        std::size_t outputs;
        bool fromCommandLine;
    } cases[] = {
        {{(root / "set").string()}, 2, true},          // every layout of the folder; the broken one is skipped
        {{a}, 1, true},                                // a file as given
        {{"D.xml"}, 1, true},                          // a file of the definitions folder
        {{"missing.xml"}, 1, false},                   // nothing named: the remembered list stays
        {{"../outside.xml"}, 1, false},                // never a file outside the definitions folder
        {{}, 1, false},
    };
    for (const Case& c : cases)
    {
        KelbrinOptions options;
        CRynexOutputList outputs;
        outputs.AddEncode()->Layout.header.filePath = defined; // the remembered list
        EXPECT_EQ(LoadCommandLineLayouts(c.arguments, definitions, 0.0, options, outputs), c.fromCommandLine);
        EXPECT_EQ(static_cast<std::size_t>(outputs.GetSize()), c.outputs);
        EXPECT_EQ(options.lockUI, c.fromCommandLine);
    }
    fs::remove_all(root);
}
