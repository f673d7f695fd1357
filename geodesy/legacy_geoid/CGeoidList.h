#pragma once
// The geoid and level models that can be offered for a choice: one list of
// geoid models and one of level models, loaded from the model source and
// filtered once, walked by id.

#include "geodesy/legacy_geoid/CGeoidInfo.h"

#include <cstddef>
#include <vector>

class CGeoidList
{
public:
    /// kind: 0 geoid models, 1 level models, 2 both; firstId: how many
    /// leading built-in records the walk skips; keptId ≥ 0: the geoid list
    /// keeps only fixed records and that id; usableOnly: drop records
    /// that cannot be used.
    CGeoidList(int kind, int firstId, int keptId, bool usableOnly);

    bool Load();
    /// Load without a result.
    void LoadModels() { Load(); }
    bool LoadFromRegistry();
    bool LoadFromModelListFile();
    void RemoveAll();
    int GetFirstId();
    int GetNextId();
    static bool IsValidId(int id) { return id >= 0; }
    bool IsUsable(int id);
    static bool IsSourceAvailable();

    const std::vector<CGeoidInfo>& GeoidModels() const { return m_geoid; }
    const std::vector<CGeoidInfo>& LevelModels() const { return m_level; }

private:
    void Filter();

    int m_kind;
    int m_firstId;
    int m_keptId;
    bool m_usableOnly;
    std::vector<CGeoidInfo> m_geoid;
    std::vector<CGeoidInfo> m_level;
    std::size_t m_geoidCursor = 0;
    std::size_t m_levelCursor = 0;
};
