/*
 * Builds display captions for datums, spheroids, transformations, projections and height models,
 * and fills combo boxes with them. The record captions return an empty text when a name is
 * missing; the setup captions for datums, spheroids, transformations and projections turn that
 * into "Survey Datum" or "Undefined". Combo items carry a number as data, and the replace
 * functions, which work on a list already filled, find items and restore the selection by that
 * number, not by position.
 */
#include "geodesy/legacy_survey/GeodesyCaptions.h"

#include "core/TextTrim.h"
#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_datum/DatumTrafoSetup.h"
#include "geodesy/legacy_datum/ShiftFileChecks.h"
#include "geodesy/legacy_geoid/CGeoidInfo.h"
#include "geodesy/legacy_survey/ModelChoiceLists.h"
#include "surveydb/SetupViews.h"

#include <cstring>

namespace
{
constexpr const char* kSurveyDatum = "Survey Datum";
constexpr const char* kUndefined = "Undefined";
// Maps a list position to a projection type. Each type from 1 to 23 stands here once: position 5
// gives type 23 and position 23 gives type 12. A new type needs a place here and a larger bound in
// ProjectionTypeAtListPosition.
constexpr int kDisplayOrder[23] = {1, 2, 3, 4, 23, 7, 13, 9, 8, 5, 20, 6,
                                   21, 22, 19, 17, 18, 10, 14, 11, 15, 16, 12};

// strnlen stops at the field's size, because a name that fills its array may have no ending zero.
std::string Field(const char* text, std::size_t size)
{
    return TrimSpaces(std::string(text, strnlen(text, size)));
}

/// The part before the first "(" joined with the shift's caption.
std::string WithShift(const std::string& caption, int id, int kind, int form, bool useName)
{
    // A caption that already ends in brackets loses them: "ED50 (old)" with the shift caption
    // "grid" becomes "ED50 (grid)" in form 1. With an empty shift caption the bare "ED50" is left.
    const auto paren = caption.find('(');
    const std::string head = TrimSpaces(paren == std::string::npos ? caption : caption.substr(0, paren));
    return JoinCaption(head, ShiftCaption(id, kind, useName), form);
}

// Number 0 marks an unused record, so it finds nothing even though such records hold it; with
// duplicates the first wins.
const sDatumRecord* DatumByNumber(const sDatumTrafoSetup& setup, int number)
{
    for (const sDatumRecord& d : setup.datums)
        if (d.number == number && number != 0)
            return &d;
    return nullptr;
}

std::string OrDefault(const std::string& text, const char* fallback)
{
    return text.empty() ? fallback : text;
}
} // namespace

std::string JoinCaption(const std::string& caption, const std::string& extra, int form)
{
    auto right = [](std::string s) {
        // For a text of spaces only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole text is erased.
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    };
    const std::string c = right(caption), e = right(extra);
    if (e.empty())
        return c;
    switch (form)
    {
    case 2: return c + " <" + e + ">";
    case 3: return c + " [" + e + "]";
    default: return c + " (" + e + ")";
    }
}

std::string DatumRecordCaption(const sDatumRecord* record, int flags, bool useName)
{
    if (!record)
        return {};
    const std::string name = Field(record->datumName, sizeof record->datumName);
    if (name.empty())
        return {};
    if ((flags & 1) && IsDatumOptionKind(record->optionKind))
        return WithShift(name, record->optionShiftId, record->optionKind, 1, useName);
    return name;
}

std::string SpheroidRecordCaption(const sDatumRecord* record, int flags, bool useName)
{
    if (!record)
        return {};
    const std::string name = Field(record->spheroidName, sizeof record->spheroidName);
    if (name.empty())
        return {};
    if ((flags & 1) && IsDatumOptionKind(record->optionKind))
        return WithShift(name, record->optionShiftId, record->optionKind, 1, useName);
    return name;
}

// flags goes down to both datums as well: bit 1 adds their options, bit 2 the transformation's own
// shift in angle brackets. A datum without a name empties the whole caption rather than leaving
// half of it.
std::string TransformationRecordCaption(const sTransformationRecord* record,
                                        const sDatumRecord* from, const sDatumRecord* to,
                                        int flags, bool useName)
{
    if (!record || !from || !to)
        return {};
    const std::string a = DatumRecordCaption(from, flags, useName);
    const std::string b = DatumRecordCaption(to, flags, useName);
    if (a.empty() || b.empty())
        return {};
    const std::string text = a + " to " + b;
    if ((flags & 2) && IsTransformationKind(record->shiftKind))
        return WithShift(text, record->shiftId, record->shiftKind, 2, useName);
    return text;
}

std::string ProjectionTypeCaption(int type, int correctionId, int correctionKind, int flags,
                                  bool useName)
{
    const std::string name = GetProjectionTypeName(type);
    if ((flags & 1) && correctionKind == 15)
        return WithShift(name, correctionId, correctionKind, 1, useName);
    return TrimSpaces(name);
}

std::string GetDatumCaption(const sDatumTrafoSetup* setup, int index)
{
    if (!setup || index < 0 || index > 4)
        return kSurveyDatum;
    return OrDefault(DatumRecordCaption(&setup->datums[index], 1, false), kSurveyDatum);
}

std::string GetSurveyDatumCaption(const sDatumTrafoSetup* setup) { return GetDatumCaption(setup, 0); }

std::string GetSpheroidCaption(const sDatumTrafoSetup* setup, int index)
{
    if (!setup || index < 0 || index > 4)
        return kUndefined;
    return OrDefault(SpheroidRecordCaption(&setup->datums[index], 0, false), kUndefined);
}

std::string GetTransformationCaption(const sDatumTrafoSetup* setup, int index)
{
    if (!setup || index < 0 || index > 3)
        return kUndefined;
    const sTransformationRecord t = setup->transformations[index];
    // fromDatum and toDatum are datum numbers, not positions: 2 finds the record whose number is 2
    // wherever it stands in the array.
    const sDatumRecord* from = DatumByNumber(*setup, t.fromDatum);
    const sDatumRecord* to = DatumByNumber(*setup, t.toDatum);
    if (!from || !to)
        return kUndefined;
    const sDatumRecord a = *from, b = *to;
    return OrDefault(TransformationRecordCaption(&t, &a, &b, 0, false), kUndefined);
}

std::string GetProjectionCaption(const sDatumTrafoSetup* setup, const char* extra)
{
    if (!setup || setup->projectionType == 0)
        return kUndefined;
    std::string caption = ProjectionTypeCaption(setup->projectionType, setup->correctionShiftId,
                                                setup->correctionGridKind, 1, false);
    if (extra)
        caption = JoinCaption(caption, extra, 1);
    // An empty type name joined with `extra` starts with a space, which JoinCaption leaves, so the
    // result is trimmed again before the empty test.
    return OrDefault(TrimSpaces(caption), kUndefined);
}

std::string GetProjectionNameCaption(const sDatumTrafoSetup* setup, const char* extra)
{
    if (!setup || setup->projectionType == 0)
        return kUndefined;
    std::string caption = Field(setup->projectionName, sizeof setup->projectionName);
    if (extra)
        caption = JoinCaption(caption, extra, 1);
    return OrDefault(TrimSpaces(caption), kUndefined);
}

std::string GetModelDatumName(int id) { return CGeoidInfo(id).DatumName; }
std::string GetModelShortName(int id) { return CGeoidInfo(id).ShortName; }

std::string GetGeoidModelDatumName(const sDatumTrafoSetup* setup)
{
    return GetModelDatumName(setup ? setup->verticalDefinitions[0].geoidModelId : 0);
}

// Without a setup, id 1000 is asked for, just below 1001, the lowest level id that
// GetVerticalDatumCaption takes as a model; the geoid function uses 0, below 1, in the same way.
std::string GetLevelModelDatumName(const sDatumTrafoSetup* setup)
{
    return GetModelDatumName(setup ? setup->verticalDefinitions[0].levelModelId : 1000);
}

std::string GetVerticalDatumCaption(const sDatumTrafoSetup* setup)
{
    if (!setup)
        return kSurveyDatum;
    const sDatumDef& def = setup->verticalDefinitions[0];
    // The level model goes before the geoid model: ids 1003 and 5 together show the datum of 1003.
    if (def.levelModelId >= 1001)
        return TrimSpaces(GetModelDatumName(def.levelModelId));
    if (def.geoidModelId >= 1)
        return TrimSpaces(GetModelDatumName(def.geoidModelId));
    return kSurveyDatum;
}

std::string GetHeightModelCaption(std::int32_t combined, bool longNames)
{
    const std::int32_t level = GetLevelModelId(combined), geoid = GetGeoidModelId(combined);
    if (level > 1000)
        return GetModelCaption(level, longNames);
    if (geoid > 0)
        return GetModelCaption(geoid, longNames);
    return kSurveyDatum;
}

int ProjectionPropertyCount(int type, double p6)
{
    switch (type)
    {
    case 1: case 2: case 3: case 4: case 7: case 8: case 11: case 14: case 17: case 18:
        return 6;
    case 5: case 20:
        return 7;
    case 6: case 9: case 12: case 13: case 15: case 16: case 19: case 21: case 22:
        return 8;
    // Type 10 alone depends on p6: its seventh row counts only when p6 is not exactly 0.
    case 10:
        return p6 != 0.0 ? 7 : 6;
    default:
        return 0;
    }
}

int ProjectionTypeAtListPosition(int position)
{
    return position >= 1 && position <= 23 ? kDisplayOrder[position - 1] : -1;
}

// The item data is the record's index in the array, as GetDatumCaption takes it, not its number.
// Unused records are skipped, so list positions and data can differ.
bool FillDatumCombo(ISetupCombo* combo, const sDatumTrafoSetup* setup)
{
    if (!combo)
        return false;
    combo->ResetContent();
    if (!setup)
        combo->AddString(kSurveyDatum, 0);
    else
        for (int i = 0; i < 5; ++i)
            if (setup->datums[i].number != 0)
                combo->AddString(DatumRecordCaption(&setup->datums[i], 1, false), i);
    return combo->GetCount() > 0;
}

bool FillProjectionTypeCombo(ISetupCombo* combo)
{
    if (!combo)
        return false;
    combo->ResetContent();
    for (int type : kDisplayOrder)
        combo->AddString(GetProjectionTypeName(type), type);
    return combo->GetCount() > 0;
}

bool FillLocalGridCombo(ISetupCombo* combo)
{
    if (!combo)
        return false;
    combo->ResetContent();
    combo->AddString(GetProjectionTypeName(0), 0);
    combo->AddString(GetProjectionTypeName(1001), 1001);
    combo->AddString(GetProjectionTypeName(1002), 1002);
    return true;
}

bool FillGridKindCombo(ISetupCombo* combo, const sDatumTrafoSetup* setup)
{
    if (!combo)
        return false;
    combo->ResetContent();
    if (!setup)
        return false;
    // Data 1 goes to the local grid when there is one, and the projection then takes 9; without a
    // local grid the projection itself takes 1. A local grid with projection type 0 is listed
    // alone, with an empty text.
    const bool local = setup->localGridType != 0;
    if (local)
        combo->AddString(setup->projectionType == 0
                             ? std::string()
                             : Field(setup->projectionName, sizeof setup->projectionName),
                         1);
    if (setup->projectionType != 0)
        combo->AddString(ProjectionTypeCaption(setup->projectionType, setup->correctionShiftId,
                                               setup->correctionGridKind, 1, false),
                         local ? 9 : 1);
    return combo->GetCount() > 0;
}

bool FillGeoidModelComboAll(ISetupCombo* combo, bool usableOnly, bool longNames)
{
    return FillModelCombo(combo, 0, -1, usableOnly, longNames);
}

bool FillGeoidModelComboOnly(ISetupCombo* combo, bool usableOnly, bool longNames)
{
    return FillGeoidModelCombo(combo, 0, -1, usableOnly, longNames);
}

bool FillLevelModelComboOnly(ISetupCombo* combo, bool usableOnly, bool longNames)
{
    return FillLevelModelCombo(combo, 1000, -1, usableOnly, longNames);
}

bool FillGeoidModelComboWithDatum(ISetupCombo* combo, const std::string& text, bool usableOnly,
                                  bool longNames)
{
    const bool filled = FillGeoidModelComboOnly(combo, usableOnly, longNames);
    if (!combo)
        return false;
    // Item 0 gets the given text, or "Survey Datum" for an empty one, and becomes the selection;
    // the result still tells only how the fill went.
    ReplaceComboItem(combo, text, 0, false);
    combo->SetCurSel(FindComboItem(combo, 0));
    return filled;
}

int FindComboItem(ISetupCombo* combo, std::intptr_t data)
{
    if (!combo)
        return -1;
    for (int i = 0; i < combo->GetCount(); ++i)
        if (combo->GetItemData(i) == data)
            return i;
    return -1;
}

void ReplaceComboItem(ISetupCombo* combo, const std::string& text, std::intptr_t data,
                      bool keepSelection)
{
    if (!combo)
        return;
    if (data < 0)
        data = 0;
    // Deleting and inserting can lose or shift the selection, so it is remembered by its data and
    // looked up again afterwards. That works even when the replaced item was the selected one, as
    // the new item carries the same data.
    const int selected = combo->GetCurSel();
    const std::intptr_t selectedData = selected >= 0 ? combo->GetItemData(selected) : -1;
    const int at = FindComboItem(combo, data);
    if (at < 0)
        return;
    combo->DeleteString(at);
    combo->InsertString(at, text.empty() ? kSurveyDatum : text, data);
    if (keepSelection && selected >= 0)
        combo->SetCurSel(FindComboItem(combo, selectedData));
}

void ReplaceSecondDatumItem(ISetupCombo* combo, const std::string& text, std::intptr_t data,
                            bool keepSelection)
{
    if (!combo)
        return;
    // A positive id is stored negated, 7 as -7, which keeps it apart from items with positive
    // data; a negative one becomes -1.
    const std::intptr_t key = data < 0 ? -1 : -data;
    const int selected = combo->GetCurSel();
    const std::intptr_t selectedData = selected >= 0 ? combo->GetItemData(selected) : -1;
    const int old = FindComboItem(combo, key);
    if (old >= 0)
        combo->DeleteString(old);
    // Looked up after the deletion, which may have moved it: the second datum goes directly above
    // item 0, or to the top when there is none. Unlike ReplaceComboItem, this inserts even if no
    // old item was found.
    const int anchor = FindComboItem(combo, 0);
    combo->InsertString(anchor >= 0 ? anchor : 0, text.empty() ? "Second Datum" : text, key);
    if (keepSelection && selected >= 0)
        combo->SetCurSel(FindComboItem(combo, selectedData));
}

std::string TrimSpaces(std::string text)
{
    return Kve::TrimText(text, " ");
}
