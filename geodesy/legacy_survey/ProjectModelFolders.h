#pragma once
// The geoid model folders of a project, as the model file search needs them.

#include "geodesy/legacy_projections/ModelFileSearch.h"

class CProjectSettings;

class ProjectModelFolders : public IProjectModelFolders
{
public:
    /// Null settings: a project without folders.
    explicit ProjectModelFolders(const CProjectSettings* settings) : m_settings(settings) {}
    std::string GeoidSubFolder() const override;
    bool GeoidFolderIsLocal() const override;
    std::string AlternateRoot() const override;
    std::string ProjectFolder() const override;

private:
    const CProjectSettings* m_settings;
};
