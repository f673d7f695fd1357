// New layouts of each kind, templates, the unsaved-changes answer and the
// choice of template database.

#include "editor/EditorFiles.h"
#include "editor/tests/EditorModelSupport.h"
#include "editor/tests/EditorTestSupport.h"

#include <gtest/gtest.h>

TEST(EditorFiles, KindDefaultsOfANewLayout)
{
    EditedLayout edited(LayoutKindExport);
    NewLayoutSettings settings;
    // These are pointers, so edited has to outlive the calls to NewLayout.
    settings.defaults = &edited.defaults;
    settings.fontNames = &edited.fonts;
    struct Case
    {
        int kind;
        int fixedKind;
        const char* pattern;
        std::int32_t headerMode;
        bool enabled;
    };
    // Kind 0 is enabled under fixed kind 0 but not under -1, while kind 1 is enabled under -1 too.
    const Case cases[] = {
        {0, 0, "#S.txt", 0, true},
        {0, -1, "#S.txt", 0, false},
        {1, -1, "#S.txt", 0, true},
        {2, -1, "#X - Display %d%b%y.txt", 1, false},
        {3, -1, "#X - Logfile %d%b%y.txt", 1, false},
    };
    // The layout object is reused from case to case, so NewLayout must overwrite what the previous
    // kind has set. The call after the loop, for instance, starts kind 0 on the layout left by
    // kind 3.
    for (const Case& c : cases)
    {
        settings.mode = c.kind;
        settings.fixedKind = c.fixedKind;
        NewLayout(edited.layout, settings);
        const CQOutput& output = edited.layout.header.output;
        EXPECT_EQ(edited.layout.header.kind, c.kind);
        EXPECT_EQ(output.fileNamePattern, c.pattern) << c.kind;
        EXPECT_EQ(output.headerMode, c.headerMode) << c.kind;
        EXPECT_EQ(output.IsEnabled(), c.enabled) << c.kind << " fixed " << c.fixedKind;
        EXPECT_EQ(output.GetDelimiterCodes(), "44") << c.kind;
        EXPECT_FALSE(edited.layout.header.version.empty());
    }
    settings.mode = 0;
    NewLayout(edited.layout, settings);
    EXPECT_TRUE(edited.layout.header.output.outputFlags & CQOutput::FlagOverwrite);
    settings.mode = LayoutKindController;
    NewLayout(edited.layout, settings);
    EXPECT_FALSE(edited.layout.header.display.flags & CQDisplay::FlagRgb);
}

// Names are matched without regard to case, and the result has the spelling of the request or of
// the fallback, not of the installed list: "lucida console" installed gives "Lucida Console", and
// "inconsolata" asked for stays in lower case. With nothing asked for and nothing installed, the
// answer is still a name, Courier New.
TEST(EditorFiles, DisplayFontFallsBackInOrder)
{
    EXPECT_EQ(ChooseDisplayFont("Inconsolata", {"arial", "lucida console"}), "Lucida Console");
    EXPECT_EQ(ChooseDisplayFont("Inconsolata", {"Monaco", "Consolas"}), "Consolas");
    EXPECT_EQ(ChooseDisplayFont("inconsolata", {"Inconsolata", "Consolas"}), "inconsolata");
    EXPECT_EQ(ChooseDisplayFont("", {}), "Courier New");
}

TEST(EditorFiles, TemplateReplacesTheDefaultsAndHasNoPath)
{
    const auto folder = EditorTestFolder("templates");
    EditedLayout edited(LayoutKindExport);
    edited.AddParent(23, {});
    edited.layout.header.name = "Source";
    // Saved under the name that NewLayout looks for in the template folder for kind 0.
    ASSERT_TRUE(edited.layout.Save((folder / GetTemplateFileName(0)).string()));

    NewLayoutSettings settings;
    settings.mode = 0;
    settings.templateFolder = folder.string();
    settings.useTemplateXml = true;
    CRynexXml layout;
    NewLayout(layout, settings);
    // The saved name "Source" must not come through, and the empty path keeps the new layout from
    // being tied to the template file.
    EXPECT_EQ(layout.header.name, "Template");
    EXPECT_TRUE(layout.header.filePath.empty());
    EXPECT_TRUE(layout.GetFileName().empty());
    EXPECT_EQ(layout.GetItemCount(), 1);
    // The template file is still in the folder, so the switch alone decides. The zero count also
    // shows that NewLayout clears the item taken in before.
    settings.useTemplateXml = false;
    NewLayout(layout, settings);
    EXPECT_EQ(layout.GetItemCount(), 0);
    // Kinds without a template file keep their defaults.
    settings.useTemplateXml = true;
    settings.mode = 1;
    NewLayout(layout, settings);
    EXPECT_EQ(layout.GetItemCount(), 0);
    EXPECT_EQ(GetTemplateFileName(3), "generic.template.logfile.xml");
    EXPECT_EQ(GetTemplateFileName(4), "");
    // Reached only if no ASSERT above has failed, since a failed ASSERT leaves the test at once.
    std::filesystem::remove_all(folder);
}

// A true result means that the caller must not go on: after Cancel, or after Yes when the save
// failed. No goes on whatever the save callback would return, and an unmodified layout is not
// asked about at all.
TEST(EditorFiles, UnsavedChangesAnswers)
{
    int asked = 0;
    // Makes a question callback that counts its calls and gives a fixed answer. The answer is
    // captured by value because the parameter is gone by the time the callback runs.
    const auto answer = [&asked](SaveChangesAnswer a) {
        return [&asked, a] {
            ++asked;
            return a;
        };
    };
    EXPECT_FALSE(AskSaveChangesStops(false, answer(SaveChangesAnswer::Cancel), [] { return true; }));
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(AskSaveChangesStops(true, answer(SaveChangesAnswer::Cancel), [] { return true; }));
    EXPECT_FALSE(AskSaveChangesStops(true, answer(SaveChangesAnswer::No), [] { return false; }));
    EXPECT_FALSE(AskSaveChangesStops(true, answer(SaveChangesAnswer::Yes), [] { return true; }));
    EXPECT_TRUE(AskSaveChangesStops(true, answer(SaveChangesAnswer::Yes), [] { return false; }));
}

// The braces hold the caller's database, the project's active one, a further candidate and whether
// the active one is preferred. A candidate that fails to load gives way to the next, so bad
// followed by active yields active; browsing starts when none of them loads.
TEST(EditorFiles, TemplateDatabaseChoice)
{
    const auto folder = EditorTestFolder("dbchoice");
    const std::string good = (folder / "good.db").string();
    const std::string active = (folder / "active.db").string();
    const std::string bad = (folder / "bad.db").string();
    for (const auto& path : {good, active, bad})
        std::ofstream(path) << "x";
    // Refuses nothing but the bad path, so an empty path would load as well. The choice itself has
    // to pass over empty candidates, as in {"", "", good, false}.
    const auto load = [&](const std::string& path) { return path != bad; };
    int browsed = 0;
    const auto browse = [&browsed, &good] {
        ++browsed;
        return good;
    };
    EXPECT_EQ(InitTemplateDatabase({good, active, "", false}, load, browse), good);
    EXPECT_EQ(InitTemplateDatabase({good, active, "", true}, load, browse), active);
    EXPECT_EQ(InitTemplateDatabase({bad, active, "", false}, load, browse), active);
    EXPECT_EQ(InitTemplateDatabase({"", "", good, false}, load, browse), good);
    EXPECT_EQ(browsed, 0);
    EXPECT_EQ(InitTemplateDatabase({bad, bad, "", false}, load, browse), good);
    EXPECT_EQ(browsed, 1);
    // Uses a callback of its own, so browsed stays at 1 until the next call that browses.
    EXPECT_EQ(InitTemplateDatabase({bad, "", "", false}, load, [] { return std::string(); }), "");
    // Preferring the project's active template (the setting's default) asks
    // for a database when the project names none, even though the caller's
    // database loaded; Cancel then leaves no database named.
    EXPECT_EQ(InitTemplateDatabase({good, "", "", true}, load, browse), good);
    EXPECT_EQ(browsed, 2);
    EXPECT_EQ(InitTemplateDatabase({good, "", "", true}, load, [] { return std::string(); }), "");
    std::filesystem::remove_all(folder);
}

TEST(EditorFiles, InstalledTemplatesAreTheNewLayoutsOfTheirKinds)
{
    // The build writes them with the editor's own new-layout code.
    for (int kind = 0; kind <= 3; ++kind)
    {
        const std::string path = std::string(MOSVANE_TEMPLATE_FOLDER) + "/" + GetTemplateFileName(kind);
        CRynexXml installed;
        ASSERT_TRUE(installed.Load(path, kind)) << path;
        EXPECT_EQ(installed.header.name, "Template");
        // xmllint prints nothing for a well-formed file, and 2>&1 brings its error messages into
        // the compared text.
        EXPECT_EQ(RunCommand("xmllint --noout '" + path + "' 2>&1"), "") << path;
        EXPECT_EQ(installed.header.output.fileNamePattern,
                  std::vector<std::string>({"#S.txt", "#S.txt", "#X - Display %d%b%y.txt", "#X - Logfile %d%b%y.txt"})[kind]);

        NewLayoutSettings settings;
        settings.mode = kind;
        settings.templateFolder = MOSVANE_TEMPLATE_FOLDER;
        settings.useTemplateXml = true;
        CRynexXml started;
        NewLayout(started, settings);
        EXPECT_EQ(started.header.name, "Template") << "taken from the template of kind " << kind;
    }
    // Beside the export program when it is built.
    const std::filesystem::path programs = TARNIK_FOLDER;
    // Without the built program these two checks are passed over, not failed.
    if (std::filesystem::exists(programs / "tarnik"))
    {
        EXPECT_TRUE(std::filesystem::exists(programs / "libmosvane.so"));
        EXPECT_TRUE(std::filesystem::exists(programs / "generic.template.export.xml"));
    }
}
