/*
 * Writes the frame's record, the transparency and the options through ISettingsProvider and reads
 * them back under the same key names. The settings record decides whether anything else is read,
 * and "0_Version" whether the options are. Fields that are not read keep the defaults of their
 * member initialisers.
 */
#include "programs/display/engine/DisplayStoredState.h"

namespace Kve
{

namespace
{

struct OptionKey
{
    const char* name;
    std::int32_t DisplayOptions::*member;
};

// Save and Load both walk this table, so an option added here is written and read alike; renaming
// a key cuts off values stored under the old name.
const OptionKey kOptionKeys[] = {
    {"1_DisplayNodeId", &DisplayOptions::displayNodeId}, {"2_DeltaFontSize", &DisplayOptions::deltaFontSize},
    {"3_ButtonSize", &DisplayOptions::buttonSize},       {"3_AllowMouseWheel", &DisplayOptions::allowMouseWheel},
    {"3_ShowGrid", &DisplayOptions::showGrid},           {"3_ShowTip", &DisplayOptions::showTip},
    {"3_Tip", &DisplayOptions::tip},
};

} // namespace

void DisplayStoredState::Save(ISettingsProvider& store) const
{
    store.WriteDisplaySettings(frame.ToRecord());
    store.WriteInt("TransparencyMode", transparency.mode);
    store.WriteInt("TransparencyPercent", transparency.percent);
    store.WriteInt("TransparencyS52Color", transparency.s52Colour);
    store.WriteDword("TransparencyRGBColor", transparency.rgbColour);
    store.WriteInt("0_Version", 0);
    for (const auto& key : kOptionKeys)
        store.WriteInt(key.name, options.*key.member);
}

DisplayStoredState DisplayStoredState::Load(ISettingsProvider& store)
{
    DisplayStoredState state;
    DisplayRegistrySettings record;
    if (!store.ReadDisplaySettings(&record))
        return state;
    state.placementFound = true;
    state.frame = DisplayFrameState::FromRecord(record);
    // An unusable stored rate, such as 0, becomes 1 Hz before the state reaches a caller.
    state.frame.refreshRate = UsableRefreshRate(state.frame.refreshRate);
    const DisplayTransparency defaults;
    store.ReadIntOr("TransparencyMode", state.transparency.mode, defaults.mode);
    store.ReadIntOr("TransparencyPercent", state.transparency.percent, defaults.percent);
    store.ReadIntOr("TransparencyS52Color", state.transparency.s52Colour, defaults.s52Colour);
    store.ReadDwordOr("TransparencyRGBColor", state.transparency.rgbColour, defaults.rgbColour);
    std::int32_t version = 0;
    store.ReadIntOr("0_Version", version, 0);
    // A missing version also counts as 0; with another version the options stay at their defaults.
    if (version == 0)
    {
        const DisplayOptions optionDefaults;
        for (const auto& key : kOptionKeys)
            store.ReadIntOr(key.name, state.options.*key.member, optionDefaults.*key.member);
    }
    return state;
}

} // namespace Kve
