// Items with user-defined masks of every kind that has one, opened in the
// editor, saved with OK and read back: each item keeps its format and its
// mask, the masks equal to the kind's default (which the file leaves out)
// as well as the others. The cases come in pairs: the default mask first.

#include "InPlaceEditor.h"

#include "layout/CRynexGeoFormat.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexNrFormat.h"
#include "layout/CRynexXml.h"
#include "layout/ItemCatalogue.h"
#include "ui/tests/GuiTestApp.h"

#include <fstream>
#include <functional>

namespace
{

/// The name of the first single item (no group) whose formats pass `test`.
std::string FirstItemName(const std::function<bool(const CRynexProperty&)>& test)
{
    for (int id = 0; id < 2000; ++id)
    {
        if (GetItemTypeFlags(id) & ItemFlag::Group)
            continue;
        const CRynexItem probe(id);
        if (test(probe.property) && ResolveItemName(GetItemName(id)).itemId == id)
            return GetItemName(id);
    }
    return {};
}

struct MaskCase
{
    std::string item;
    std::string mask;
};

std::vector<MaskCase> Cases()
{
    // Integer numbers have a default mask of their own; a text format is
    // the only format of its items.
    const std::string integer = FirstItemName(
        [](const CRynexProperty& p)
        { return p.nrFormat && (p.nrFormat->flags & CRynexNrFormat::FlagInteger) && !p.geoFormat; });
    const std::string text = FirstItemName([](const CRynexProperty& p)
                                           { return p.textFormat && !p.nrFormat && !p.geoFormat && !p.timeFormat; });
    return {
        {"Time", "%H:%M:%S"},
        {"Time", "%Y-%m-%d %H:%M:%S.%ss"},
        {"Position Easting", "%.2lf"},
        {"Position Easting", "%010.3f"},
        {integer, "%d"},
        {integer, "%05d"},
        {"Position Latitude", CRynexGeoFormat::kDefaultMask},
        {"Position Latitude", "#0dd.dddd #h"},
        {text, "%s"},
        {text, "[%-10s]"},
    };
}

std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '"' ? std::string("&quot;") : std::string(1, c);
    return out;
}

/// An export layout of the cases, each a top-level item of its own.
std::string LayoutText(const std::vector<MaskCase>& cases)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<tbl_Generic>\r\n"
                       "<Layout Name=\"Masks\" Version=\"1\" Information=\"\">\r\n"
                       "<Header Mode=\"Export\"><Output Enabled=\"1\" Trigger=\"Time\" Delimited=\"44\" "
                       "Filename=\"#S.txt\" Type=\"ASCII\"/></Header>\r\n<Items>\r\n";
    int uid = 1;
    for (const MaskCase& c : cases)
    {
        text += "<Item Id=\"" + c.item + "\" Order=\"" + std::to_string(uid) + "\" uid=\"" + std::to_string(uid) +
                "\" Format=\"UD\" FormatSpecifier=\"" + Escaped(c.mask) + "\"/>\r\n";
        ++uid;
    }
    return text + "</Items>\r\n</Layout>\r\n</tbl_Generic>\r\n";
}

} // namespace

TEST(UserMaskSave, EveryKindKeepsItsUserDefinedMaskThroughOk)
{
    const std::vector<MaskCase> cases = Cases();
    ASSERT_FALSE(cases[4].item.empty()) << "no item with an integer number format";
    ASSERT_FALSE(cases[8].item.empty()) << "no item with a text format only";

    const std::filesystem::path path = InPlaceLayoutPath(LayoutKindExport, "Masks.xml");
    std::ofstream(path, std::ios::binary) << LayoutText(cases);

    CRynexXml before;
    ASSERT_TRUE(before.Load(path.string(), LayoutKindExport));
    ASSERT_EQ(before.GetItemCount(), static_cast<int>(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const CRynexProperty& p = before.GetItem(static_cast<int>(i))->property;
        ASSERT_EQ(p.GetFormatTypeShortName(), "UD") << cases[i].item;
        ASSERT_EQ(p.GetFormatSpecifier(), cases[i].mask) << cases[i].item << ": the fixture itself";
    }

    GuiTestApp();
    const std::unique_ptr<CMosvaneDlg> editor = OpenInPlaceEditor(LayoutKindExport, path);
    CMosvaneDlg& dialog = *editor;
    dialog.show();
    ASSERT_EQ(dialog.Layout.GetItemCount(), static_cast<int>(cases.size()));
    dialog.Document().MarkModified();
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.IsModified()) << "OK saved the layout";
    dialog.hide();

    // A mask equal to its kind's default is left out of the file (the
    // reader's fresh format has it); every other one is written.
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    std::size_t attributes = 0;
    for (std::size_t at = written.find("FormatSpecifier="); at != std::string::npos;
         at = written.find("FormatSpecifier=", at + 1))
        ++attributes;
    EXPECT_EQ(attributes, cases.size() / 2) << written;
    for (std::size_t i = 1; i < cases.size(); i += 2)
        EXPECT_NE(written.find("FormatSpecifier=\"" + cases[i].mask + "\""), std::string::npos)
            << cases[i].mask << "\n" << written;

    CRynexXml reread;
    ASSERT_TRUE(reread.Load(path.string(), LayoutKindExport));
    ASSERT_EQ(reread.GetItemCount(), static_cast<int>(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const CRynexItem& item = *reread.GetItem(static_cast<int>(i));
        EXPECT_EQ(item.GetName(), cases[i].item);
        EXPECT_EQ(item.property.GetFormatTypeShortName(), "UD") << cases[i].item << " " << cases[i].mask;
        EXPECT_EQ(item.property.GetFormatSpecifier(), cases[i].mask) << cases[i].item << " lost its mask";
    }
}
