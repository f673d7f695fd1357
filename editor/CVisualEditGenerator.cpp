/*
 * Builds one of three export layouts inside the object itself, which is a CRynex. Settings come
 * from LoadSettings or direct assignment; Generate then clears the layout, writes the header and
 * adds the items for the kind, taking system, node and observation ids from the settings. The
 * Format methods and ParseSettings are counterparts and must agree on field order, since one
 * writes the stored texts that the other reads.
 */
#include "editor/CVisualEditGenerator.h"

#include "core/ISettingsProvider.h"
#include "editor/GeneratedItems.h"
#include "layout/CRynexItem.h"
#include "layout/LayoutText.h"

#include <memory>

namespace
{

// Settings already stored are found by these names, so renaming one makes its old value
// unreachable.
constexpr const char* kGeneralName = "VisualEdit_GeneralIndices";
constexpr const char* kProfilersName = "VisualEdit_ProfilerIndices";
constexpr const char* kSensorsName = "VisualEdit_SensorIndices";

// Format kinds set through the item's first format.
constexpr int kTimeVisualWorks = 12;
constexpr int kTimeUserDefined = 15;
// This and kNumberDecimals3 are both 4 without conflict: this one goes only to TimeItem, the other
// only to number items.
constexpr int kTimeHmsMilliseconds = 4;
constexpr int kNumberDecimals3 = 4;
constexpr int kNumberDecimals0 = 1;
// Not a format kind: it is the trigger kind of the sensor output.
constexpr std::int32_t kTriggerSystem = 2;

std::vector<std::int32_t> Numbers(const std::string& text)
{
    std::vector<std::int32_t> numbers;
    for (const std::string& field : SplitText(text, ' ', true))
        numbers.push_back(ReadInt(field));
    return numbers;
}

std::unique_ptr<CRynexItem> Item(int id, int formatKind = 0)
{
    return NewGeneratedItem(id, formatKind);
}

// A time sub-item in UTC without offset.
std::unique_ptr<CRynexItem> TimeItem(int id, int kind, const char* mask = nullptr)
{
    auto item = Item(id, kind);
    if (item->property.timeFormat)
    {
        item->property.timeFormat->zone = 0;
        if (mask)
            item->property.timeFormat->SetMask(mask);
    }
    return item;
}

// The three time columns of the raw survey and sensor records.
void AddTimeColumns(CRynex& layout, CRynexItem& parent, int timeId)
{
    layout.AddSubItem(parent, TimeItem(timeId, kTimeVisualWorks));
    layout.AddSubItem(parent, TimeItem(timeId, kTimeUserDefined, "%d/%m/%Y"));
    layout.AddSubItem(parent, TimeItem(timeId, kTimeHmsMilliseconds));
}

// The move hands the item to the layout and leaves the caller's pointer empty, so the item is
// reached again as the last entry of the list. This relies on AddItem appending.
CRynexItem& AddTop(CRynex& layout, std::unique_ptr<CRynexItem> item)
{
    layout.AddItem(std::move(item));
    return *layout.items.back();
}

} // namespace

CVisualEditGenerator::CVisualEditGenerator()
{
    Reset();
}

// Goes back to the defaults, which are one profiler with id 0, no sensors and node -1, and empties
// the layout.
void CVisualEditGenerator::Reset()
{
    settings = VisualEditSettings();
    Clear();
}

// A null pointer means the value was not stored, and the three texts treat it differently: the
// general fields keep their present values, the profilers become the single id 0, and the sensors
// become empty.
void CVisualEditGenerator::ParseSettings(const std::string* general, const std::string* profilers,
                                         const std::string* sensors)
{
    if (general)
    {
        // The order must match FormatGeneral. "0 3 0 5 2" sets vessel 3, node 5 and computation 2;
        // a shorter "0 3" changes only the first two fields, and numbers after the fifth are
        // ignored.
        std::int32_t* const fields[] = {&settings.reservedA, &settings.vessel, &settings.reservedB,
                                        &settings.node, &settings.computation};
        const std::vector<std::int32_t> numbers = Numbers(*general);
        for (std::size_t i = 0; i < numbers.size() && i < std::size(fields); ++i)
            *fields[i] = numbers[i];
    }
    settings.profilers = profilers ? Numbers(*profilers) : std::vector<std::int32_t>{};
    // Keeps at least one profiler after parsing, so that the cross-profile layout does not come
    // out without items.
    if (settings.profilers.empty())
        settings.profilers.push_back(0);
    settings.sensors.clear();
    const std::vector<std::int32_t> pairs =
        sensors ? Numbers(*sensors) : std::vector<std::int32_t>{};
    // An odd count is a damaged value: no sensors rather than a half pair.
    if (pairs.size() % 2 == 0)
        for (std::size_t i = 0; i < pairs.size(); i += 2)
            settings.sensors.emplace_back(pairs[i], pairs[i + 1]);
}

std::string CVisualEditGenerator::FormatGeneral() const
{
    const VisualEditSettings& s = settings;
    return FormatText("%d %d %d %d %d", s.reservedA, s.vessel, s.reservedB, s.node, s.computation);
}

// Every id is followed by a space, the last one too: ids 3 and 7 give "3 7 ".
std::string CVisualEditGenerator::FormatProfilers() const
{
    std::string text;
    for (std::int32_t id : settings.profilers)
        text += std::to_string(id) + " ";
    return text;
}

std::string CVisualEditGenerator::FormatSensors() const
{
    std::string text;
    for (const auto& [system, observation] : settings.sensors)
        text += std::to_string(system) + " " + std::to_string(observation) + " ";
    return text;
}

void CVisualEditGenerator::LoadSettings(Kve::ISettingsProvider& store)
{
    std::string general, profilers, sensors;
    // Only a result of 1 counts as stored. The flag, not the text, decides whether ParseSettings
    // gets a pointer, so a missing value is kept apart from an empty one.
    const bool hasGeneral = store.ReadStringOr(kGeneralName, general, "") == 1;
    const bool hasProfilers = store.ReadStringOr(kProfilersName, profilers, "") == 1;
    const bool hasSensors = store.ReadStringOr(kSensorsName, sensors, "") == 1;
    ParseSettings(hasGeneral ? &general : nullptr, hasProfilers ? &profilers : nullptr,
                  hasSensors ? &sensors : nullptr);
}

void CVisualEditGenerator::SaveSettings(Kve::ISettingsProvider& store) const
{
    store.WriteString(kGeneralName, FormatGeneral());
    store.WriteString(kProfilersName, FormatProfilers());
    store.WriteString(kSensorsName, FormatSensors());
}

// An index outside the list gives the ids 0 and 0, so a sensor layout can still be generated for
// it.
std::pair<std::int32_t, std::int32_t> CVisualEditGenerator::SensorAt(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= settings.sensors.size())
        return {0, 0};
    return settings.sensors[static_cast<std::size_t>(index)];
}

// Clearing first keeps items of an earlier call out of the new layout; the settings are untouched.
// An unknown kind leaves a layout with the common header fields and no items.
void CVisualEditGenerator::Generate(int kind, int index)
{
    Clear();
    SetHeader(kind, index);
    switch (kind)
    {
    case CrossProfile:
        AddCrossProfileItems();
        break;
    case RawSurvey:
        AddRawSurveyItems();
        break;
    case Sensor:
        AddSensorItems(index);
        break;
    default:
        break;
    }
}

void CVisualEditGenerator::SetHeader(int kind, int index)
{
    SetLayoutVersion("now");
    // The flags are added with OR, so others already set in the header remain.
    header.readonlyFlags |= CRynexHeader::ReadonlyLayout;
    header.kind = LayoutKindExport;
    CQOutput& output = header.output;
    output.outputFlags |= CQOutput::FlagEnabled | CQOutput::FlagOverwrite;
    output.prefix.clear();
    output.SetDelimiterCodes("44");
    output.checksumKind = 0;
    switch (kind)
    {
    case CrossProfile:
        header.name = "XP";
        header.information = "Cross-Profile Record Format for VisualSoft's VisualEdit Professional";
        output.fileNamePattern = "#P_#S_XP.txt";
        output.headerMode = 0;
        break;
    case RawSurvey:
        header.name = "RAWSURVEY";
        header.information = "Raw Survey Record Format for VisualSoft's VisualEdit Professional";
        output.fileNamePattern = "#P_#S_RAWSURVEY.txt";
        output.headerMode = 1;
        break;
    case Sensor:
        // The index counts from 0 and the name from 1: index 0 gives "SENSOR 1".
        header.name = "SENSOR " + std::to_string(index + 1);
        header.information = "Sensor Record Format for VisualSoft's VisualEdit Professional";
        output.fileNamePattern = "#P_#S_SENSOR #T.txt";
        output.headerMode = 1;
        output.triggerKind = kTriggerSystem;
        // The output is triggered by the same system that AddSensorItems puts on the item, as both
        // look it up with the same index.
        output.SetSystemId(0, SensorAt(index).first);
        break;
    default:
        break;
    }
}

// Each profiler adds two top items with the same id and system, one for values per ping and one
// for values per beam. Profilers 3 and 7 thus give four top items: pings and beams of 3, then
// pings and beams of 7.
void CVisualEditGenerator::AddCrossProfileItems()
{
    for (std::int32_t system : settings.profilers)
    {
        auto ping = Item(203);
        ping->sourceIds[CRynexItem::SlotSystem1] = system;
        CRynexItem& pings = AddTop(*this, std::move(ping));
        AddSubItem(pings, TimeItem(207, kTimeVisualWorks));
        for (int id : {205, 219, 220, 212, 208})
            AddSubItem(pings, Item(id));

        auto beam = Item(203);
        beam->sourceIds[CRynexItem::SlotSystem1] = system;
        // The id list is what sets this item apart from the ping item above.
        beam->SetIdListText("ALL");
        CRynexItem& beams = AddTop(*this, std::move(beam));
        AddSubItem(beams, TimeItem(226, kTimeVisualWorks));
        AddSubItem(beams, Item(229, kNumberDecimals3));
        AddSubItem(beams, Item(234));
        AddSubItem(beams, Item(236, kNumberDecimals0));
    }
}

void CVisualEditGenerator::AddRawSurveyItems()
{
    auto system = Item(203);
    // Only the first profiler is used here. The list can be empty because the settings are public
    // and GrowProfilers accepts 0; the system id is then 0.
    system->sourceIds[CRynexItem::SlotSystem1] =
        settings.profilers.empty() ? 0 : settings.profilers.front();
    CRynexItem& mbe = AddTop(*this, std::move(system));
    AddTimeColumns(*this, mbe, 207);
    AddSubItem(mbe, Item(219));
    AddSubItem(mbe, Item(220));
    auto height = Item(223);
    // The factor turns -25.5 into 25.5. An item without a number format is added unchanged.
    if (height->property.nrFormat)
    {
        // The record wants depths positive down.
        CRynexNrFormat::COperator flip;
        flip.type = CRynexNrFormat::COperator::Mul;
        flip.operand = -1.0;
        height->property.nrFormat->operators.push_back(flip);
    }
    AddSubItem(mbe, std::move(height));
    AddSubItem(mbe, Item(224));

    // Both top items are bound to the same node and computation and differ only in their
    // sub-items.
    for (int id : {406, 343})
    {
        auto top = Item(id);
        top->sourceIds[CRynexItem::SlotNode1] = settings.node;
        top->sourceIds[CRynexItem::SlotAdjustment1] = settings.computation;
        CRynexItem& added = AddTop(*this, std::move(top));
        if (id == 406)
        {
            AddSubItem(added, Item(421, kNumberDecimals3));
            AddSubItem(added, Item(418));
        }
        else
            for (int sub : {373, 371, 368, 352})
                AddSubItem(added, Item(sub));
    }
}

void CVisualEditGenerator::AddSensorItems(int index)
{
    // The two ids must stay a pair, because the observation is looked up together with its system.
    const auto [system, observation] = SensorAt(index);
    auto obs = Item(166);
    obs->sourceIds[CRynexItem::SlotSystem1] = system;
    obs->sourceIds[CRynexItem::SlotObservation1] = observation;
    CRynexItem& sensor = AddTop(*this, std::move(obs));
    AddTimeColumns(*this, sensor, 172);
    AddSubItem(sensor, Item(170));
    AddSubItem(sensor, Item(173));
}
