/*
 * Builds a telemetry message layout from a small set of settings and converts those settings to
 * and from text entries in a store. Generate starts from an empty layout, lets SetHeader add the
 * leading items and then appends either one group for each chosen data type or the anchor items.
 * Items are appended in output order, and sub-items are attached to a top item after it has been
 * added. Much of the code therefore relies on which item is first or last at that moment.
 */
#include "editor/CIMCAGenerator.h"

#include "core/ISettingsProvider.h"
#include "editor/GeneratedItems.h"
#include "layout/LayoutText.h"

#include <algorithm>

namespace
{

constexpr const char* kTalkerName = "IMCA_Talker";
constexpr const char* kIndicesName = "IMCA_Indices";
constexpr const char* kDataTypesName = "IMCA_DataTypes";
// Indexed by data type code: 0 gives P, 4 gives D and 9 gives X.
constexpr char kLetters[] = "PKHRDBATMX";
constexpr int kComment = 24;
constexpr int kNodeResult = 343;
constexpr int kSystemObs = 166;
constexpr int kObsValue = 173;
constexpr int kNmeaTime = 11;
constexpr std::int32_t kNmeaChecksum = 1;

// Shared by both parsers; the numbers keep the order of the fields in the text.
std::vector<std::int32_t> Numbers(const std::string& text)
{
    std::vector<std::int32_t> numbers;
    for (const std::string& field : SplitText(text, ' ', true))
        numbers.push_back(ReadInt(field));
    return numbers;
}

} // namespace

char GetImcaDataTypeLetter(std::int32_t code)
{
    // The range check keeps the index inside the ten letters; code 10 gives a question mark.
    return code >= 0 && code <= 9 ? kLetters[code] : '?';
}

CIMCAGenerator::CIMCAGenerator()
{
    Reset();
}

void CIMCAGenerator::Reset()
{
    // Restores the default settings, asks the vector to give back spare memory and empties the
    // layout, so nothing of an earlier message remains.
    settings = ImcaSettings();
    settings.dataTypes.shrink_to_fit();
    Clear();
}

// Copies the settings only. The items and header of this generator stay as they were until
// Generate is called.
void CIMCAGenerator::CopySettings(const CIMCAGenerator& other)
{
    if (&other != this)
        settings = other.settings;
}

// Switching a type on twice leaves one entry, while switching it off erases every entry with that
// code. A type switched off and on again moves to the end of the list, and so to the end of the
// message.
void CIMCAGenerator::SetDataType(std::int32_t code, bool on)
{
    if (on)
        AddDataType(code);
    else
        std::erase(settings.dataTypes, code);
}

bool CIMCAGenerator::HasDataType(std::int32_t code) const
{
    return std::find(settings.dataTypes.begin(), settings.dataTypes.end(), code) !=
           settings.dataTypes.end();
}

// Returns true only if the code was added. New codes go to the end, because the list order is the
// order of the groups and letters.
bool CIMCAGenerator::AddDataType(std::int32_t code)
{
    if (HasDataType(code))
        return false;
    settings.dataTypes.push_back(code);
    return true;
}

void CIMCAGenerator::ParseIndices(const std::string& text)
{
    ImcaSettings& s = settings;
    // The order of this table is the stored format and must match FormatIndices exactly. A field
    // inserted in only one of them would shift all the values after it.
    std::int32_t* const fields[] = {&s.sourceFlags,
                                    &s.messageType,
                                    &s.vessel,
                                    &s.positionNode,
                                    &s.line,
                                    &s.positionComputation,
                                    &s.headingSensor,
                                    &s.headingNode,
                                    &s.headingComputation,
                                    &s.attitudeSensor,
                                    &s.attitudeNode,
                                    &s.attitudeComputation,
                                    &s.anchor,
                                    &s.bathySensor,
                                    &s.depthObservation,
                                    &s.altitudeObservation};
    const std::vector<std::int32_t> numbers = Numbers(text);
    // Stops at the shorter of the two lists. The text "1 0 7" sets the source flags to 1, the
    // message type to 0 and the vessel to 7, and leaves the other fields unchanged; surplus
    // numbers are ignored.
    for (std::size_t i = 0; i < numbers.size() && i < std::size(fields); ++i)
        *fields[i] = numbers[i];
}

std::string CIMCAGenerator::FormatIndices() const
{
    const ImcaSettings& s = settings;
    // Sixteen placeholders for sixteen values, in the order of the table in ParseIndices.
    return FormatText("%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d", s.sourceFlags,
                      s.messageType, s.vessel, s.positionNode, s.line, s.positionComputation,
                      s.headingSensor, s.headingNode, s.headingComputation, s.attitudeSensor,
                      s.attitudeNode, s.attitudeComputation, s.anchor, s.bathySensor,
                      s.depthObservation, s.altitudeObservation);
}

void CIMCAGenerator::ParseDataTypes(const std::string& text)
{
    // Replaces the whole list, unlike ParseIndices, which keeps the fields that the text does not
    // reach.
    settings.dataTypes = Numbers(text);
}

std::string CIMCAGenerator::FormatDataTypes() const
{
    std::string text;
    for (std::int32_t code : settings.dataTypes)
        text += std::to_string(code) + " ";
    // Removes the space after the last code: types 0 and 2 give "0 2", and no types give an empty
    // text.
    return Trim(text);
}

void CIMCAGenerator::LoadSettings(Kve::ISettingsProvider& store)
{
    std::string text;
    // Each entry is applied only when the read returns 1, so one that is not read leaves its
    // current setting in place. The three entries are independent of each other.
    if (store.ReadStringOr(kTalkerName, text, "") == 1)
        settings.talker = text;
    if (store.ReadStringOr(kDataTypesName, text, "") == 1)
        ParseDataTypes(text);
    if (store.ReadStringOr(kIndicesName, text, "") == 1)
        ParseIndices(text);
}

void CIMCAGenerator::SaveSettings(Kve::ISettingsProvider& store) const
{
    store.WriteString(kTalkerName, settings.talker);
    store.WriteString(kIndicesName, FormatIndices());
    store.WriteString(kDataTypesName, FormatDataTypes());
}

CRynexItem& CIMCAGenerator::AddTop(std::unique_ptr<CRynexItem> item)
{
    AddItem(std::move(item));
    // The pointer has been moved into the layout, so the item is reached through the list. Callers
    // use the reference to attach sub-items.
    return *items.back();
}

void CIMCAGenerator::AddComment(const std::string& value)
{
    auto comment = NewGeneratedItem(kComment);
    comment->SetValueText(value);
    AddTop(std::move(comment));
}

void CIMCAGenerator::Generate()
{
    // Clearing must come first, because SetHeader already adds items and the loop below relies on
    // the first of them.
    Clear();
    SetHeader();
    if (settings.messageType == 0)
    {
        for (std::int32_t code : settings.dataTypes)
        {
            // The front item is the empty comment that SetHeader adds for message type 0. It
            // gathers one letter for each type: codes 0 and 2 turn it into "PH", followed by their
            // groups in the same order.
            CRynexItem& comment = *items.front();
            comment.SetValueText(comment.valueText + GetImcaDataTypeLetter(code));
            AddGroup(code);
        }
    }
    else if (settings.messageType == 1)
        AddAnchorSpread();
}

// Fills the header and also adds the items common to all messages: the vessel with its sub-item,
// then the time. Message types other than 0 and 1 get placeholder texts and only these items.
void CIMCAGenerator::SetHeader()
{
    const ImcaSettings& s = settings;
    SetLayoutVersion("now");
    header.kind = LayoutKindDriver;
    CQOutput& output = header.output;
    // Adds the flag and keeps any others that are set.
    output.outputFlags |= CQOutput::FlagEnabled;
    const char* type = s.messageType == 0 ? "Generic" : (s.messageType == 1 ? "Anchor Spread" : "");
    header.information = FormatText("%s Message (IMCA S 006)", type);
    const char* code = s.messageType == 0 ? "TEL" : (s.messageType == 1 ? "ANC" : "___");
    // With talker "HC" the prefix is "$HCTEL," for a generic message and "$HCANC," for an anchor
    // spread. The width of 2 pads a shorter talker with spaces on the left but does not cut a
    // longer one.
    output.SetPrefixFromDisplayText(FormatText("$%2s%3s,", s.talker.c_str(), code));
    std::string name;
    if (s.messageType == 1)
        name = "ANCHOR SPREAD";
    else if (s.messageType == 0)
    {
        name = "GENERIC - ";
        // Codes outside 0 to 9 are left out of the name. Types 0 and 2 give "IMCA GENERIC - PH".
        for (std::int32_t data : s.dataTypes)
            if (data >= 0 && data <= 9)
                name += GetImcaDataTypeLetter(data);
    }
    header.name = "IMCA " + name;
    header.readonlyFlags |= CRynexHeader::ReadonlyLayout;
    output.SetDelimiterCodes("44");
    output.checksumKind = kNmeaChecksum;
    // Has to be added before the vessel, since Generate writes the type letters into the first
    // item.
    if (s.messageType == 0)
        AddComment("");
    auto vessel = NewGeneratedItem(49);
    vessel->sourceIds[CRynexItem::SlotObject1] = s.vessel;
    CRynexItem& vesselItem = AddTop(std::move(vessel));
    AddSubItem(vesselItem, NewGeneratedItem(51));
    AddTop(NewGeneratedItem(71, kNmeaTime));
}

void CIMCAGenerator::AddNodeResult(std::int32_t node, std::int32_t computation, bool deskew)
{
    auto result = NewGeneratedItem(kNodeResult);
    result->sourceIds[CRynexItem::SlotNode1] = node;
    // A computation is stored only together with a real node; for node 0 or below the slot keeps
    // its initial value.
    if (node > 0)
        result->sourceIds[CRynexItem::SlotAdjustment1] = computation;
    if (deskew)
        result->property.flags |= CRynexProperty::FlagDeskew;
    AddTop(std::move(result));
}

void CIMCAGenerator::AddGroup(std::int32_t code)
{
    const ImcaSettings& s = settings;
    // Attaches to whichever top item was added last, so each call must follow the AddTop or
    // AddNodeResult it belongs to.
    auto withSub = [this](std::unique_ptr<CRynexItem> sub)
    { AddSubItem(*items.back(), std::move(sub)); };
    // Creates an item with one extra property flag; the sensor branches below use it for their
    // values.
    auto cmO = [](int id)
    {
        auto item = NewGeneratedItem(id);
        item->property.flags |= CRynexProperty::FlagApplyCmO;
        return item;
    };
    switch (code)
    {
    case 0: // P
        AddNodeResult(s.positionNode, s.positionComputation, true);
        withSub(NewWgs84Item(357, true));
        withSub(NewWgs84Item(358, true));
        withSub(NewWgs84Item(359, false));
        withSub(NewGeneratedItem(381));
        withSub(NewGeneratedItem(364));
        // Comes after the sub-items, because the comment becomes the last top item and would
        // otherwise receive them.
        AddComment("2");
        break;
    case 1: // K
        // Produces two top items for the same line: 83 with sub-item 84, then 406 with sub-items
        // 421 and 418.
        for (int id : {83, 406})
        {
            auto line = NewGeneratedItem(id);
            line->index = s.line;
            AddTop(std::move(line));
            if (id == 83)
                withSub(NewGeneratedItem(84));
            else
            {
                withSub(NewGeneratedItem(421));
                withSub(NewGeneratedItem(418));
            }
        }
        break;
    case 2: // H
        // The flag chooses between a node result and a sensor observation. Only the fields of the
        // chosen side are used; the others remain in the settings.
        if (s.sourceFlags & FlagHeadingFromNode)
        {
            AddNodeResult(s.headingNode, s.headingComputation, false);
            auto heading = NewGeneratedItem(368);
            heading->property.flags |= CRynexProperty::FlagReferenceTrue;
            withSub(std::move(heading));
        }
        else
        {
            auto sensor = NewGeneratedItem(kSystemObs);
            sensor->sourceIds[CRynexItem::SlotSystem1] = s.headingSensor;
            AddTop(std::move(sensor));
            withSub(cmO(kObsValue));
        }
        break;
    case 3: // R
        if (s.sourceFlags & FlagAttitudeFromNode)
        {
            AddNodeResult(s.attitudeNode, s.attitudeComputation, false);
            withSub(NewGeneratedItem(373));
            withSub(NewGeneratedItem(371));
        }
        else
        {
            auto mru = NewGeneratedItem(266);
            mru->sourceIds[CRynexItem::SlotSystem1] = s.attitudeSensor;
            AddTop(std::move(mru));
            withSub(cmO(271));
            withSub(cmO(272));
        }
        break;
    case 4: // D
        // Yields two top items on the same sensor, the depth observation first and the altitude
        // second, each with its own value sub-item.
        for (std::int32_t observation : {s.depthObservation, s.altitudeObservation})
        {
            auto sensor = NewGeneratedItem(kSystemObs);
            sensor->sourceIds[CRynexItem::SlotSystem1] = s.bathySensor;
            sensor->sourceIds[CRynexItem::SlotObservation1] = observation;
            AddTop(std::move(sensor));
            withSub(NewGeneratedItem(kObsValue));
        }
        break;
    default:
        break; // the letter only
    }
}

void CIMCAGenerator::AddAnchorSpread()
{
    AddComment("1");
    // Either branch adds exactly one top item, so the anchor item keeps its position in the
    // message whether or not an anchor is chosen.
    if (settings.anchor <= 0)
        AddTop(NewGeneratedItem(686));
    else
        AddComment("1");
    auto anchor = NewGeneratedItem(557);
    anchor->sourceIds[CRynexItem::SlotAnchor] = settings.anchor;
    // No further top item follows, and all the sub-items below hang on this one in the order they
    // are added.
    CRynexItem& result = AddTop(std::move(anchor));
    AddSubItem(result, NewGeneratedItem(559));
    AddSubItem(result, NewWgs84Item(563, true));
    AddSubItem(result, NewWgs84Item(564, true));
    auto status = NewGeneratedItem(560);
    // Rules are added only if the new item comes with a translator. They turn the status text into
    // a digit: "Racked" becomes 1 and "Dropped" 3, while "Free" and "Not Assigned" both become 0.
    if (status->property.translator)
        for (const auto& [input, output] : {std::pair{"Free", "0"},
                                            {"Not Assigned", "0"},
                                            {"Racked", "1"},
                                            {"Transit", "2"},
                                            {"Dropped", "3"}})
            status->property.translator->AddRuleFields(0, input, output, -1, -1);
    AddSubItem(result, std::move(status));
}
