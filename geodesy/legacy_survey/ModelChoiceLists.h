#pragma once
// Choice lists of a survey's height set-up: geoid models, level models and
// model files, each entry keeping the model id (or file number) as its item
// data. Every filler empties the list first and returns whether it holds an
// entry afterwards; an empty result gets one entry with item data -1.

#include <string>
#include <vector>

class ISetupCombo;

bool FillModelCombo(ISetupCombo* combo, int firstId, int keptId, bool usableOnly, bool longNames);
bool FillGeoidModelCombo(ISetupCombo* combo, int firstId, int keptId, bool usableOnly,
                         bool longNames);
bool FillLevelModelCombo(ISetupCombo* combo, int firstId, int keptId, bool usableOnly,
                         bool longNames);
/// `first` and `kept` are combined height model ids.
bool FillHeightModelCombo(ISetupCombo* combo, int first, int kept, bool usableOnly, bool longNames);
bool FillModelComboByFileOption(ISetupCombo* combo, int fileOption, int keptId, bool usableOnly,
                                bool longNames);
bool FillNoGeoidModelCombo(ISetupCombo* combo, bool longNames);
bool FillNoLevelModelCombo(ISetupCombo* combo, bool longNames);
/// The files of `folder` matching "*.<extension>" for each extension in
/// turn (without regard to case), as full paths or file names; item data
/// 1, 2, 3 ... The current folder of the process is not changed.
bool FillFileCombo(ISetupCombo* combo, const std::string& folder,
                   const std::vector<std::string>& extensions, bool fullPath);

/// The model's DatumName (long) or ShortName.
std::string GetModelCaption(int id, bool longNames);
/// The name up to its first " - " (kept), then the file name of `file`.
std::string GetModelNameWithFile(int id, bool longNames, const std::string& file);
