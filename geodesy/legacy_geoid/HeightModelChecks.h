#pragma once
// Checks of a survey's height models before a set-up is used: the models
// exist, are usable and their files can be found; the resolution of model
// file names; combined height model ids that check as they go; and the
// standard deviations of the height models.
//
// Result flags: 0x1 no names at all, 0x4 height models in use, 0x40 unknown
// geoid model, 0x80 unknown level model, 0x400 a geoid or level model not
// usable or not found, 0x800 a level file not resolved.

#include <cstdint>
#include <string>

class IProjectModelFolders;

std::uint32_t ResolveProjectModelFile(int id, std::string& file,
                                      const IProjectModelFolders* project, int reportLevel);
std::uint32_t ResolveHeightModelFiles(int geoidId, int levelId, std::string& geoidFile,
                                      std::string& levelFile,
                                      const IProjectModelFolders* project, int reportLevel);
std::uint32_t CheckGeoidModel(int id, std::string& file, const IProjectModelFolders* project,
                              int reportLevel);
std::uint32_t CheckGeoidModelId(int id, const IProjectModelFolders* project, int reportLevel);
/// Appends the report of each model to `text`; with report level 1 the
/// text is written to the log as one entry.
std::uint32_t CheckHeightModels(int geoidId, int levelId, std::string geoidFile,
                                std::string levelFile, const IProjectModelFolders* project,
                                std::string& text, int reportLevel);
std::uint32_t CheckHeightModelFiles(int geoidId, int levelId, const std::string& geoidFile,
                                    const std::string& levelFile,
                                    const IProjectModelFolders* project, int reportLevel);
std::uint32_t UsesHeightModels(int geoidId, int levelId, const std::string& geoidFile,
                               const std::string& levelFile, const IProjectModelFolders* project,
                               int reportLevel);

bool SplitHeightModelId(std::int32_t combined, std::int32_t& geoid, std::int32_t& level,
                        bool check);
bool JoinHeightModelId(std::int32_t& combined, std::int32_t geoid, std::int32_t level, bool check);
bool GetCheckedGeoidModelId(std::int32_t combined, std::int32_t& geoid, bool check);
bool GetCheckedLevelModelId(std::int32_t combined, std::int32_t& level, bool check);
bool ReplaceGeoidModelId(std::int32_t& combined, std::int32_t geoid, bool check);
bool ReplaceLevelModelId(std::int32_t& combined, std::int32_t level, bool check);

/// Metres.
double GetModelStDev(int id);
double GetHeightModelsStDev(int geoidId, int levelId);
double GetHeightModelStDev(std::int32_t combined);

/// Whether CheckGeoidModel and ResolveProjectModelFile find nothing wrong.
bool GeoidModelCheckPasses(int id, std::string& file, const IProjectModelFolders* project);
bool ProjectModelFileResolves(std::string& file, const IProjectModelFolders* project);

/// The FileDatum and the GeoidFile of the model list entry of `id`.
std::int32_t GetModelFileDatum(int id);
std::string GetModelFileName(int id);
