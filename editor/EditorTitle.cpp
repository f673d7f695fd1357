#include "editor/EditorTitle.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>

namespace
{

constexpr std::array<const char*, 54> kPageCaptions = {
    "OVERVIEW", "", " Layout", " New", " Open...", "", " Properties...", " Controller View",
    "SETUP DATA", " General", " Geodetics", " Objects", " Fixed Node", "GENERAL DATA", " General",
    " Mainline", " Fix Info", " Survey\rStatistics", " System Info", "RAW DATA", " Observation\rSystems",
    " Singlebeam\rEchosounder", " Multibeam\rEchosounder", " Positioning", " Motion\rSensors", " USBL",
    " Layback", " ADCP", "RESULT DATA", " Computations", " Nodes", " Line Offsets", " Height Aiding",
    " Tide Strategies", " Tide Gauges", " ADCP Results", " Dredging", " Anchors", " Catenary",
    " Bargetrack", " Eventing", " Monitoring", " Miscellaneous", " PPS", "COMPARISONS", " Positions",
    " Observations", "SETTINGS", " Fixing", " Dredging", " Sound Velocity\rProfile", "DTM", " Design",
    " Ywd"};

} // namespace

std::string GetKindName(int kind)
{
    static const char* const names[] = {"Export", "Driver", "Display", "Log File", "Controller"};
    return kind >= 0 && kind <= 4 ? names[kind] : "Unknown";
}

std::string GetPageCaption(int pageId, int mode, bool saveAsSave)
{
    if (pageId == 1)
        return GetKindName(mode);
    if (pageId == 5)
        return saveAsSave ? "Save As..." : " Save";
    if (pageId < 0 || pageId >= static_cast<int>(kPageCaptions.size()))
        return {};
    return kPageCaptions[pageId];
}

std::string FormatEditorTitle(const EditorTitleState& state)
{
    const std::string file =
        state.layoutPath.empty() ? "Untitled" : std::filesystem::path(state.layoutPath).filename().string();
    std::string title = file + (state.modified ? " [modified]" : "") + " - Mosvane " + GetKindName(state.mode) +
                        " Layout Editor - " + ((state.lockFlags & 3) != 0 ? " [locked]" : "") + " " +
                        GetPageCaption(state.selectedGroup, state.mode, state.saveAsSave) + " " +
                        (state.selectedGroup == state.selectedPage ? "" : "-") + " " +
                        GetPageCaption(state.selectedPage, state.mode, state.saveAsSave);
    std::replace(title.begin(), title.end(), '\r', ' ');
    return title;
}
