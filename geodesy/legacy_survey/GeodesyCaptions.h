#pragma once
// Texts that show a survey's geodesy to users: captions of datums,
// spheroids, transformations, projections and the height reference made
// from a set-up record, the model names, and the choice lists of datums,
// projection types, local grids, grid kinds and height models. Captions
// are trimmed of spaces at both ends.

#include <cstdint>
#include <string>

class ISetupCombo;
struct sDatumRecord;
struct sDatumTrafoSetup;
struct sTransformationRecord;

/// The text without the spaces at its ends (tabs and line ends stay).
std::string TrimSpaces(std::string text);

/// "%s <%s>" (form 2), "%s [%s]" (form 3), else "%s (%s)"; the caption
/// alone when the extra is empty.
std::string JoinCaption(const std::string& caption, const std::string& extra, int form);
std::string DatumRecordCaption(const sDatumRecord* record, int flags, bool useName);
std::string SpheroidRecordCaption(const sDatumRecord* record, int flags, bool useName);
std::string TransformationRecordCaption(const sTransformationRecord* record,
                                        const sDatumRecord* from, const sDatumRecord* to,
                                        int flags, bool useName);
std::string ProjectionTypeCaption(int type, int correctionId, int correctionKind, int flags,
                                  bool useName);

std::string GetDatumCaption(const sDatumTrafoSetup* setup, int index);
std::string GetSurveyDatumCaption(const sDatumTrafoSetup* setup);
std::string GetSpheroidCaption(const sDatumTrafoSetup* setup, int index);
std::string GetTransformationCaption(const sDatumTrafoSetup* setup, int index);
std::string GetProjectionCaption(const sDatumTrafoSetup* setup, const char* extra);
std::string GetProjectionNameCaption(const sDatumTrafoSetup* setup, const char* extra);
std::string GetVerticalDatumCaption(const sDatumTrafoSetup* setup);

std::string GetModelDatumName(int id);
std::string GetModelShortName(int id);
std::string GetGeoidModelDatumName(const sDatumTrafoSetup* setup);
std::string GetLevelModelDatumName(const sDatumTrafoSetup* setup);
std::string GetHeightModelCaption(std::int32_t combined, bool longNames);

/// Parameter rows of a projection type (P6: the sixth parameter, polar
/// stereographic when not 0).
int ProjectionPropertyCount(int type, double p6);
/// The type at list position 1..23 of the projection type choice list; -1 outside.
int ProjectionTypeAtListPosition(int position);

bool FillDatumCombo(ISetupCombo* combo, const sDatumTrafoSetup* setup);
bool FillProjectionTypeCombo(ISetupCombo* combo);
bool FillLocalGridCombo(ISetupCombo* combo);
bool FillGridKindCombo(ISetupCombo* combo, const sDatumTrafoSetup* setup);
bool FillGeoidModelComboAll(ISetupCombo* combo, bool usableOnly, bool longNames);
bool FillGeoidModelComboOnly(ISetupCombo* combo, bool usableOnly, bool longNames);
bool FillLevelModelComboOnly(ISetupCombo* combo, bool usableOnly, bool longNames);
/// The geoid-only list with the entry of item data 0 showing `text`
/// ("Survey Datum" when empty), selected.
bool FillGeoidModelComboWithDatum(ISetupCombo* combo, const std::string& text, bool usableOnly,
                                  bool longNames);
int FindComboItem(ISetupCombo* combo, std::intptr_t data);
void ReplaceComboItem(ISetupCombo* combo, const std::string& text, std::intptr_t data,
                      bool keepSelection);
void ReplaceSecondDatumItem(ISetupCombo* combo, const std::string& text, std::intptr_t data,
                            bool keepSelection);
