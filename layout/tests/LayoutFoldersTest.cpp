// Layouts of a project: the folders of the project's layout kinds, the
// listing of one kind, the default output folders and the save stamp.

#include "layout/CRynexXml.h"
#include "layout/LayoutFolders.h"

#include "core/CKVERegistry.h"
#include "core/MessageNotifier.h"
#include "core/RegistryKey.h"
#include "core/StoredPathOnDisk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// A project "Survey" in a folder of its own, made the current project of
// the (per-process) settings store.
class ProjectLayouts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               ("kve_layout_project_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        project_ = dir_ / "Survey";
        fs::create_directories(project_);
        ASSERT_TRUE(Kve::CKVERegistry(0, 0).WriteString("ProjectSettingsFile 9", (project_ / "Survey.zgx").string()));
        previous_ = Kve::SetMessageHandler([](const std::string&, const std::string&, int) { return 1; });
    }
    void TearDown() override
    {
        Kve::SetMessageHandler(previous_);
        Kve::CKVERegistry(0, 0).WriteString("ProjectSettingsFile 9", "");
        fs::remove_all(dir_);
    }
    std::string ProjectPath(const std::string& sub) const { return (project_ / sub).string(); }
    static void Save(int kind, const std::string& path, const std::string& folder = {})
    {
        CRynexXml layout;
        layout.header.kind = kind;
        layout.header.output.folder = folder;
        ASSERT_TRUE(layout.Save(path)) << path;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::string Attribute(const std::string& doc, const std::string& element, const std::string& name)
    {
        const std::size_t start = doc.find("<" + element + " ");
        if (start == std::string::npos)
            return "(no element)";
        const std::string tag = doc.substr(start, doc.find('>', start) - start);
        const std::size_t at = tag.find(" " + name + "=\"");
        if (at == std::string::npos)
            return "(absent)";
        const std::size_t value = at + name.size() + 3;
        return tag.substr(value, tag.find('"', value) - value);
    }

    static bool IsSameFolderOnDisk(const std::string& stored, const std::string& disk)
    {
        return Kve::StoredPathOnDisk(stored) == disk;
    }

    fs::path dir_;
    fs::path project_;
    Kve::MessageHandler previous_;
};

TEST_F(ProjectLayouts, ProjectKindsLiveInTheProjectsSettingsFolders)
{
    const LayoutProject project;
    EXPECT_EQ(GetLayoutFolder(LayoutKindExport, project), ProjectPath("Settings/Export"));
    EXPECT_EQ(GetLayoutFolder(LayoutKindDisplay, project), ProjectPath("Settings/Display"));
    EXPECT_EQ(GetLayoutFolder(LayoutKindLogFile, project), ProjectPath("Settings/LogFile"));
    EXPECT_EQ(project.GetProjectName(), "Survey");
}

TEST_F(ProjectLayouts, WithoutAProjectTheProjectKindsHaveNoFolder)
{
    ASSERT_TRUE(Kve::CKVERegistry(0, 0).WriteString("ProjectSettingsFile 9", ""));
    const LayoutProject project;
    for (int kind : {LayoutKindExport, LayoutKindDisplay, LayoutKindLogFile})
        EXPECT_EQ(GetLayoutFolder(kind, project), "") << kind;
    EXPECT_EQ(project.GetFolder(LayoutProject::kExportFolder), "");
}

TEST_F(ProjectLayouts, ListingTakesTheFilesOfTheKindInCaseFreeOrder)
{
    const std::string folder = ProjectPath("Settings/Export");
    fs::create_directories(folder);
    Save(LayoutKindLogFile, folder + "/A.xml");
    Save(LayoutKindExport, folder + "/b.xml");
    Save(LayoutKindExport, folder + "/C.XML");
    Save(LayoutKindExport, folder + "/a2.xml");
    std::ofstream(folder + "/c.txt") << "not a layout";
    fs::create_directories(folder + "/sub");
    Save(LayoutKindExport, folder + "/sub/d.xml");

    CRynexXml lister;
    CRynexHeaderList list;
    ASSERT_TRUE(lister.ListLayouts(LayoutKindExport, list));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.headers[0]->GetFilePath(), folder + "/a2.xml");
    EXPECT_EQ(list.headers[1]->GetFilePath(), folder + "/b.xml");
    EXPECT_EQ(list.headers[2]->GetFilePath(), folder + "/C.XML");
    EXPECT_EQ(list.headers[0]->name, "a2");

    // The log-file layout lies in the wrong folder: its kind's folder is empty.
    EXPECT_FALSE(lister.ListLayouts(LayoutKindLogFile, list));
    EXPECT_EQ(list.GetCount(), 0) << "the headers held before are deleted";
    EXPECT_FALSE(lister.ListLayouts(7, list));
}

// Names as the disk has them (UTF-8), inside the layouts' own character set
// (ü) and outside it (Ł), in a project folder named with ü: each is listed
// and read back. A layout file that does not load is told with its reason;
// XML files that are no layouts and layouts of another kind are not.
TEST_F(ProjectLayouts, ListingReadsNamesOutsideAsciiAndTellsLayoutsThatDoNotLoad)
{
    const fs::path moved = dir_ / "K\xC3\xBCste Projekt";
    fs::create_directories(moved);
    ASSERT_TRUE(Kve::CKVERegistry(0, 0).WriteString("ProjectSettingsFile 9", (moved / "Survey.zgx").string()));
    const std::string folder = (moved / "Settings" / "Export").string();
    fs::create_directories(folder);
    // (in the list's order)
    const std::string names[] = {"Br\xC3\xBC" "cke.xml", "NeuK\xC3\xBCste.xml", "Plain.xml", "\xC5\x81" "eba.xml"};
    for (const std::string& name : names)
        Save(LayoutKindExport, folder + "/" + name);
    Save(LayoutKindLogFile, folder + "/Other.xml");
    std::ofstream(folder + "/Foreign.xml") << "<?xml version=\"1.0\"?><kml><Document/></kml>";
    std::ofstream(folder + "/Cut.xml") << "<?xml version=\"1.0\"?>\r\n<tbl_Generic>\r\n<Layout Name=\"Cut\">";
    std::ofstream(folder + "/NoMode.xml") << "<?xml version=\"1.0\"?>\r\n<tbl_Generic><Layout Name=\"x\"/></tbl_Generic>";

    CRynexXml lister;
    CRynexHeaderList list;
    ASSERT_TRUE(lister.ListLayouts(LayoutKindExport, list));
    ASSERT_EQ(list.GetCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list.headers[static_cast<std::size_t>(i)]->GetFilePath(), folder + "/" + names[i]);
    CRynexXml loaded;
    EXPECT_TRUE(loaded.Load(list.headers[3]->GetFilePath(), LayoutKindExport));
    ASSERT_EQ(list.unreadable.size(), 2u);
    EXPECT_NE(list.unreadable[0].find(folder + "/Cut.xml"), std::string::npos) << list.unreadable[0];
    EXPECT_NE(list.unreadable[1].find(folder + "/NoMode.xml"), std::string::npos) << list.unreadable[1];
    EXPECT_NE(list.unreadable[1].find("names no layout kind"), std::string::npos) << list.unreadable[1];

    // A layout saved under such a name is written under that name, and an
    // unnamed one takes it as its name in its own 8-bit text.
    CRynexXml saved;
    saved.header.kind = LayoutKindExport;
    ASSERT_TRUE(saved.Save(folder + "/K\xC3\xBCste 2.xml"));
    EXPECT_TRUE(fs::exists(fs::path(folder) / "K\xC3\xBCste 2.xml"));
    EXPECT_EQ(saved.header.name, "K\xFCste 2");
}

TEST_F(ProjectLayouts, DefaultOutputFoldersAreLeftOutAndStandInForMissingOnes)
{
    const std::string exportFolder = ProjectPath("Export");
    const std::string logFolder = ProjectPath("LogFiles");
    const std::string other = dir_.string();
    struct Case
    {
        int kind;
        std::string folder;
        std::string written;  ///< "(absent)" when left out
        std::string readBack; ///< the folder after loading the file
    };
    std::string upper = exportFolder;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const Case cases[] = {
        {LayoutKindExport, exportFolder, "(absent)", exportFolder},
        {LayoutKindExport, upper, "(absent)", exportFolder},
        {LayoutKindExport, other, other, other},
        {LayoutKindExport, "/no/such/folder", "(absent)", exportFolder}, // a reader would not take it
        {LayoutKindExport, "", "(absent)", exportFolder},
        {LayoutKindLogFile, logFolder, "(absent)", logFolder},
        {LayoutKindDisplay, "/no/such/folder", "(absent)", logFolder},
        {LayoutKindDisplay, exportFolder, "(absent)", logFolder}, // not there: missing
        {LayoutKindDriver, other, "(absent)", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.folder);
        const std::string path = (dir_ / "layout.xml").string();
        Save(c.kind, path, c.folder);
        EXPECT_EQ(Attribute(Read(path), "Output", "Folder"), c.written);
        CRynexXml back;
        ASSERT_TRUE(back.Load(path, c.kind));
        EXPECT_EQ(back.header.output.folder, c.readBack);
    }
}

// A project folder named outside ASCII: the layout holds its Export folder
// in its own 8-bit text ("Ærø") where it can, or as the disk names it
// ("Łeba"); either is the project's folder and is left out, so that a
// layout saved elsewhere after its project moved names no folder of the
// old place.
TEST_F(ProjectLayouts, TheProjectsFolderNamedOutsideAsciiIsLeftOut)
{
    const fs::path places[] = {dir_ / "Hafen \xC3\x9C" "bersee" / "\xC3\x86r\xC3\xB8 2026", dir_ / "Hafen" / "\xC5\x81" "eba 2026"};
    for (const fs::path& project : places)
    {
        SCOPED_TRACE(project.string());
        fs::create_directories(project / "Export");
        fs::create_directories(project / "Settings" / "Export");
        ASSERT_TRUE(Kve::CKVERegistry(0, 0).WriteString("ProjectSettingsFile 9", (project / "Survey.zgx").string()));
        const std::string path = (project / "Settings" / "Export" / "moved.xml").string();
        // The layout as its reader leaves it: the folder in the layout's text.
        std::ofstream(path, std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<tbl_Generic><Layout Name=\"m\"><Header "
               "Mode=\"Export\"><Output Enabled=\"1\" Folder=\"/gone/Export\" Filename=\"#P_#S_pp.txt\"/>"
               "</Header><Items/></Layout></tbl_Generic>";
        CRynexXml moved;
        ASSERT_TRUE(moved.Load(path, LayoutKindExport));
        const std::string elsewhere = (project / "Settings" / "Export" / "saved elsewhere.xml").string();
        ASSERT_TRUE(moved.Save(elsewhere));
        EXPECT_EQ(Attribute(Read(elsewhere), "Output", "Folder"), "(absent)");
        CRynexXml back;
        ASSERT_TRUE(back.Load(elsewhere, LayoutKindExport));
        EXPECT_TRUE(IsSameFolderOnDisk(back.header.output.folder, (project / "Export").string()));
        // The folder typed as the disk names it is the project's too.
        Save(LayoutKindExport, elsewhere, (project / "Export").string());
        EXPECT_EQ(Attribute(Read(elsewhere), "Output", "Folder"), "(absent)");
    }
}

TEST_F(ProjectLayouts, MissingPictureIsFoundInTheProjectsGraphicsFolder)
{
    fs::create_directories(ProjectPath("Graphics"));
    std::ofstream(ProjectPath("Graphics/logo.png")) << "png";
    const std::string path = (dir_ / "display.xml").string();
    auto save = [&](const std::string& picture) {
        CRynexXml layout;
        layout.header.kind = LayoutKindDisplay;
        auto item = std::make_unique<CRynexItem>(69);
        item->SetViewFlags(0x111);
        item->property.fileName = picture;
        layout.AddItem(std::move(item));
        ASSERT_TRUE(layout.Save(path));
    };
    const struct
    {
        std::string stored;
        std::string loaded;
    } cases[] = {
        {"C:\\Pictures\\logo.png", ProjectPath("Graphics") + "/logo.png"},
        {"C:\\Pictures\\other.png", "C:\\Pictures\\other.png"}, // nowhere: kept as stored
        {path, path},                                           // exists: kept
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        save(c.stored);
        CRynexXml back;
        ASSERT_TRUE(back.Load(path, LayoutKindDisplay));
        ASSERT_EQ(back.GetItemCount(), 1);
        EXPECT_EQ(back.GetItem(0)->property.fileName, c.loaded);
    }
}

// This test program carries version information (layout/CMakeLists.txt):
// product "Layout tests", product version 9.1, file version 9.1.2.3.
TEST_F(ProjectLayouts, SaveStampNamesTheProgramsVersionsAndTheProject)
{
    const std::string path = (dir_ / "stamp.xml").string();
    CRynexXml layout;
    layout.header.kind = LayoutKindExport;
    layout.header.database = "D:\\Data\\Survey_0012.db";
    ASSERT_TRUE(layout.Save(path));
    std::string doc = Read(path);
    EXPECT_EQ(Attribute(doc, "Modified", "Product"), "9.1.9.1.2.3");
    EXPECT_EQ(Attribute(doc, "Modified", "Tovra"), "9.1.9.1.2.3");
    EXPECT_EQ(Attribute(doc, "Modified", "Database"), "Survey_0012.db");
    EXPECT_EQ(Attribute(doc, "Modified", "Project"), "Survey");
    EXPECT_EQ(Attribute(doc, "Created", "Product"), "9.1.9.1.2.3");

    // The family's release version, when the machine's settings name one.
    auto key = Kve::RegistryKey::Create(Kve::HKEY_LOCAL_MACHINE, "Software\\KVE\\Layout tests\\9.1");
    ASSERT_TRUE(key);
    const std::string release = "9.1.2026.7";
    key->SetValue("Release Version", Kve::Platform::kRegSz, release.c_str(), release.size() + 1);
    ASSERT_TRUE(layout.Save(path));
    doc = Read(path);
    EXPECT_EQ(Attribute(doc, "Modified", "Tovra"), release);
    EXPECT_EQ(Attribute(doc, "Created", "Tovra"), "9.1.9.1.2.3") << "the creation record stays";
    key->DeleteValue("Release Version");
}

} // namespace
