// Seeds of the XML settings target: Ordune settings documents written by its
// settings provider (typed values in two sections; the window and display
// state as binary values) and the default item properties file written by
// CRynexDefaultProperty, each read back.

#include "fuzz/seeds/Seeds.h"

#include "core/WindowPlacement.h"
#include "layout/CRynexDefaultProperty.h"
#include "programs/display/engine/CKVESettings.h"

#include <string>

namespace KveFuzz
{

std::vector<Seed> XmlSettingsSeeds()
{
    const auto folder = SeedTempFolder("xml_settings");
    std::vector<Seed> seeds;
    {
        Kve::CKVESettings s("Ordune", "Settings", "General");
        // The document has to exist before the first value is written into it.
        s.Document().CreateDocument();
        s.WriteString("Title", "Survey display");
        s.WriteDouble("Scale", 2500.5);
        s.WriteInt("Columns", 3);
        s.WriteBool("ShowGrid", true);
        // Writes after this call go to the Colours section, while Title stays in General. The
        // reader below is opened on General, so it finds Title without changing section.
        s.SetSection("Colours");
        s.WriteDword("Background", 0x00FFEEDDu);
        s.WriteByteArray("Palette", {1, 2, 3, 250});
        std::string xml;
        Require(s.Document().GetXml(xml), "settings document");
        Kve::CKVESettings back("Ordune", "Settings", "General");
        std::string title;
        // ReadString answers 1 when the value was found; the text is compared as well, so a wrong
        // value also fails.
        Require(back.Document().LoadXml(xml) && back.ReadString("Title", title) == 1 && title == "Survey display",
                "settings values");
        seeds.push_back({"typed-values.xml", xml});
    }
    {
        Kve::CKVESettings s("Ordune", "Settings", "Frame");
        s.Document().CreateDocument();
        Kve::WindowPlacement placement;
        placement.showCmd = 1;
        // Left, top, right and bottom, not a size: the window is 810 - 10 = 800 wide and 620 - 20
        // = 600 high. The check below looks for the right edge, 810.
        placement.normalPosition = {10, 20, 810, 620};
        s.WriteWindowPlacement(placement);
        Kve::DisplayRegistrySettings display;
        // The display settings carry their own copy of the placement, so it must be filled in
        // before this line.
        display.placement = placement;
        display.words[0] = 7;
        s.WriteDisplaySettings(display);
        std::string xml;
        Require(s.Document().GetXml(xml), "window document");
        Kve::CKVESettings back("Ordune", "Settings", "Frame");
        Kve::WindowPlacement read;
        Require(back.Document().LoadXml(xml) && back.ReadWindowPlacement(&read) == 1 &&
                    read.normalPosition.right == 810,
                "window placement");
        seeds.push_back({"window-state.xml", xml});
    }
    {
        // Unlike the two settings documents, which stay in memory, this class saves to a path, so
        // it is the one part that needs the temporary folder. The file is read into the seed
        // before the folder is removed.
        const std::string path = (folder / "GenericDefaults.xml").string();
        CRynexDefaultProperty defaults;
        // Reset comes before Save, so the file holds the state that Reset leaves.
        defaults.Reset();
        Require(defaults.Save(path) == 1, "default properties write");
        CRynexDefaultProperty back;
        Require(back.Load(path) == 1, "default properties");
        seeds.push_back({"GenericDefaults.xml", SlurpFile(path)});
    }
    std::filesystem::remove_all(folder);
    return seeds;
}

} // namespace KveFuzz
