/*
 * Gathers geoid and level models from the configured model source, drops those the constructor's
 * arguments rule out, and hands out the ids of the rest one by one. Loading and filtering both run
 * in the constructor. GetFirstId then places a cursor in each list, and GetNextId moves through
 * the geoid list and on into the level list until it returns -1. Loading appends, so RemoveAll has
 * to come before a repeated Load or the records appear twice.
 */
#include "geodesy/legacy_geoid/CGeoidList.h"

#include "geodesy/legacy_geoid/ModelListFile.h"

#include "core/CMarkup.h"
#include "geodesy/legacy_datum/DatumDefinitionRecords.h"
#include "geodesy/legacy_datum/Geo2FrontEnd.h"
#include "geodesy/setup/model_registries.h"
#include "geodesy/setup/process_registries.h"
#include "geodesy/legacy_projections/ModelSettings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

CGeoidList::CGeoidList(int kind, int firstId, int keptId, bool usableOnly)
    : m_kind(kind), m_firstId(firstId), m_keptId(keptId), m_usableOnly(usableOnly)
{
    Load();
    Filter();
}

bool CGeoidList::Load()
{
    switch (GeoidModelSource())
    {
    case 1:
        geo2_start_or_reload();
        return LoadFromRegistry();
    case 0: return LoadFromModelListFile();
    default: return false;
    }
}

bool CGeoidList::LoadFromRegistry()
{
    // The fixed records go in first because GetFirstId skips leading records by position, not by
    // id; 900 and 1900 are added after the registry's models and so end the lists.
    m_geoid.push_back(CGeoidInfo::MakeBuiltIn(0));
    m_geoid.push_back(CGeoidInfo::MakeBuiltIn(1));
    m_level.push_back(CGeoidInfo::MakeBuiltIn(1000));
    for (const auto& model : Kve::geo2::get_geoid_model_registry()->all())
    {
        const std::int32_t code = Kve::geo2::model_key_code(model->key);
        if (IsUserGeoidModelId(code) || IsUserLevelModelId(code))
            continue;
        if (IsGeoidModelId(code))
            m_geoid.emplace_back(*model);
        else if (IsLevelModelId(code))
            m_level.emplace_back(*model);
    }
    m_geoid.push_back(CGeoidInfo::MakeBuiltIn(900));
    m_level.push_back(CGeoidInfo::MakeBuiltIn(1900));
    return true;
}

bool CGeoidList::LoadFromModelListFile()
{
    CMarkup doc;
    if (!Kve::OpenModelList(doc, false))
        return false;
    auto walk = [&](const char* element, std::vector<CGeoidInfo>& list, int limit) {
        while (doc.FindElem(element))
        {
            const std::int32_t id = std::atoi(doc.GetAttrib("id").c_str());
            const int status = ParseModelStatus(doc.GetAttrib("status"));
            // Records with status 2 or higher are passed over before their elements are read; the
            // file and activity tests follow in Filter.
            if (m_usableOnly && status >= limit)
                continue;
            CGeoidInfo record(id);
            if (!doc.IntoElem())
                continue;
            record.ReadElements(doc);
            // Steps back out to the model's own level; without it the next FindElem would search
            // among this model's child elements.
            doc.OutOfElem();
            list.push_back(record);
        }
    };
    walk("GeoidModel", m_geoid, 2);
    walk("LevelModel", m_level, 2);
    doc.OutOfElem();
    return true;
}

void CGeoidList::RemoveAll()
{
    m_geoid.clear();
    m_level.clear();
    m_geoidCursor = m_levelCursor = 0;
}

void CGeoidList::Filter()
{
    if (m_usableOnly)
    {
        auto fails = [](CGeoidInfo& r) {
            // Status 0 marks the fixed records, which pass both this filter and the one for the
            // kept id.
            if (r.Status == 0)
                return false;
            if (r.Id < 0 || r.Id == 999 || r.Id >= 1999)
                return true;
            std::error_code ec;
            // A model without a file name skips this test and is judged by its status alone. A
            // path that cannot be examined counts as missing, since the error code overload then
            // returns false.
            if (!r.GeoidFile.empty() && !std::filesystem::exists(r.GeoidFile, ec))
            {
                r.Status = 3;
                return true;
            }
            return !IsActiveModelStatus(r.Status);
        };
        for (auto* list : {&m_geoid, &m_level})
            list->erase(std::remove_if(list->begin(), list->end(), fails), list->end());
    }
    // Only the geoid list is narrowed: a kept id of 25 leaves the status 0 records and model 25,
    // while the level list stays whole.
    if (m_keptId >= 0)
    {
        const int kept = m_keptId;
        m_geoid.erase(std::remove_if(m_geoid.begin(), m_geoid.end(),
                                     [kept](const CGeoidInfo& r) {
                                         return r.Status != 0 && r.Id != kept;
                                     }),
                      m_geoid.end());
    }
}

int CGeoidList::GetFirstId()
{
    // A cursor at the end of its list means nothing left there. Both start so, and a kind resets
    // only the lists it walks; for kind 0 GetNextId therefore stops after the geoid models.
    m_geoidCursor = m_geoid.size();
    m_levelCursor = m_level.size();
    auto firstGeoid = [this] {
        // The skip is at most two records: 0 starts at index 0, 1 at index 1, and 2 or more at
        // index 2. The level list instead skips one record when the first id is above 1000.
        m_geoidCursor = 0;
        if (m_firstId > 0 && m_geoidCursor < m_geoid.size())
            ++m_geoidCursor;
        if (m_firstId > 1 && m_geoidCursor < m_geoid.size())
            ++m_geoidCursor;
        return m_geoidCursor < m_geoid.size() ? m_geoid[m_geoidCursor].Id : -1;
    };
    switch (m_kind)
    {
    case 0: return firstGeoid();
    case 1:
        m_levelCursor = 0;
        if (m_firstId > 1000 && m_levelCursor < m_level.size())
            ++m_levelCursor;
        return m_levelCursor < m_level.size() ? m_level[m_levelCursor].Id : -1;
    case 2:
        m_levelCursor = 0;
        return firstGeoid();
    default: return -1;
    }
}

int CGeoidList::GetNextId()
{
    if (m_geoidCursor < m_geoid.size())
    {
        ++m_geoidCursor;
        if (m_geoidCursor < m_geoid.size())
            return m_geoid[m_geoidCursor].Id;
    }
    if (m_levelCursor >= m_level.size())
        return -1;
    ++m_levelCursor;
    return m_levelCursor < m_level.size() ? m_level[m_levelCursor].Id : -1;
}

bool CGeoidList::IsUsable(int id)
{
    // Ids below 999 are looked up among the geoid models and those up to 1998 among the level
    // models; from 1999 on the answer is false.
    std::vector<CGeoidInfo>* list = id < 999 ? &m_geoid : id < 1999 ? &m_level : nullptr;
    if (!list)
        return false;
    for (CGeoidInfo& r : *list)
        if (r.Id == id)
            return r.IsUsable();
    return false;
}

bool CGeoidList::IsSourceAvailable()
{
    switch (GeoidModelSource())
    {
    case 1: return geo2_has_geoid_models();
    case 0:
    {
        std::error_code ec;
        return std::filesystem::exists(ModelListFilePath(), ec);
    }
    default: return false;
    }
}
