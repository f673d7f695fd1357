#include "geodesy/legacy_survey/DatumWithoutShift.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "geodesy/legacy_survey/GeodeticRecordCollector.h"
#include "geodesy/legacy_survey/SurveyGeodesyWkt.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/setup/db_init.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/setup/process_registries.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"

using namespace Kve::geo2;

namespace
{
constexpr epsg_code Wgs84Geographic = 4326;
constexpr std::int32_t DatumRecordId = 13;
constexpr std::int32_t ShiftRecordId = 206;

/// Whether the text links its datums by any transformation (a zero one
/// too: the datum is then as good as WGS 84).
bool LinksDatums(coordinate_manager& manager)
{
    for (std::int32_t i = 0; i < manager.definition_count(); ++i)
        if (manager.get_transformation_definition(i))
            return true;
    return false;
}

std::string Key(const std::string& name)
{
    return epsg_dataset::normalized_name("", name, 2);
}

bool StartsWith(const std::string& key, const std::string& start)
{
    return key.compare(0, start.size(), start) == 0;
}

std::vector<std::string> Words(const std::string& key)
{
    std::vector<std::string> words;
    for (std::size_t at = 0; at < key.size();)
    {
        const std::size_t end = std::min(key.find('_', at), key.size());
        if (end > at)
            words.push_back(key.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

/// Whether the words of a name stand in order among the words of a full
/// name, the last one perhaps cut short ("new zealand 19" of "new zealand
/// geodetic datum 1949", as an ESRI name cut in the record gives it).
bool NamesPartOf(const std::vector<std::string>& part, const std::vector<std::string>& full)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < part.size(); ++i)
    {
        const bool last = i + 1 == part.size();
        while (at < full.size() && !(last ? StartsWith(full[at], part[i]) : full[at] == part[i]))
            ++at;
        if (at == full.size())
            return false;
        ++at;
    }
    return !part.empty();
}

/// The record's datum name without its ESRI prefix ("GCS_", "D_").
std::string WithoutEsriPrefix(const std::string& name)
{
    for (const char* prefix : {"GCS_", "D_"})
        if (StartsWith(name, prefix))
            return name.substr(std::string(prefix).size());
    return name;
}

/// The datums of the dataset on the datum's ellipsoid that the record's
/// name stands for: as it is, through the alias tables or in its long form
/// (an ESRI geographic system's "GCS_ETRS_1989" by its datum's
/// "D_ETRS_1989"), else by the words of the name in a datum's name.
std::set<epsg_code> DatumsNamed(epsg_dataset& dataset, const geodetic_datum& datum)
{
    std::set<epsg_code> found;
    const auto take = [&](epsg_code code) {
        const std::optional<epsg_datum_row> row = code ? dataset.datum_row(code) : std::nullopt;
        datum_ellipsoid own;
        if (row && dataset.get_ellipsoid(row->ellipsoid, "", own) && own == datum.ellipsoid())
            found.insert(code);
    };
    const std::string bare = WithoutEsriPrefix(datum.name());
    for (const std::string& name : {datum.name(), "D_" + bare})
    {
        std::string expanded = name;
        dataset.expand_datum_name(expanded);
        for (const std::string& form : {name, dataset.aliased_datum_name(name), expanded})
            take(dataset.geodetic_datum_code(form));
    }
    if (!found.empty())
        return found;
    std::string expanded = "D_" + bare;
    dataset.expand_datum_name(expanded);
    for (const std::string& form : {bare, expanded})
    {
        const std::vector<std::string> words = Words(Key(form));
        for (const auto& [key, code] : dataset.geodetic_datum_codes())
            if (NamesPartOf(words, Words(key)))
                take(code);
    }
    return found;
}

/// The dataset's geographic system of the records' survey datum, which the
/// record names after its geographic system (cut short where it is long):
/// by that name, else by the one datum the name stands for; 0 when unknown.
epsg_code RecordGeographicCode(epsg_dataset& dataset, const geodetic_datum& datum)
{
    if (const epsg_code code = dataset.geographic_crs_code(datum.name()))
        return code;
    const std::set<epsg_code> datums = DatumsNamed(dataset, datum);
    return datums.size() == 1 ? dataset.geographic_crs_of_datum(*datums.begin()) : 0;
}

/// The first-ranked transformation of the geographic system to WGS 84.
std::string FirstRankedToWgs84(epsg_dataset& dataset, epsg_code geographic)
{
    wkt::crs_description source(dataset), target(dataset);
    if (!source.set_epsg_code(geographic) || !target.set_epsg_code(Wgs84Geographic))
        return {};
    const wkt::crs_transformation pair(dataset, nullptr, &source, &target, 0);
    std::string name;
    epsg_code code = 0;
    if (!pair.first_ranked(name, code) || name.empty())
        return {};
    return "\"" + name + "\"" + (code > 0 ? " (EPSG:" + std::to_string(code) + ")" : std::string());
}
} // namespace

bool AddWgs84WithoutShift(coordinate_manager& manager)
{
    const geodetic_datum* survey = manager.get_survey_datum();
    if (!survey || manager.datum_count() != 1 || manager.find_wgs84_datum_index(false) >= 0 || LinksDatums(manager))
        return false;
    const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
    if (survey->ellipsoid() == wgs84)
        return false;
    const geodetic_datum added(wgs84, datum_meridian::greenwich());
    manager.add_datum(added);
    manager.set_wgs84_datum(added.name());
    return true;
}

void KeepWgs84WithoutShift(db::wdb_formatter& formatter, coordinate_manager& manager,
                           db::geodetic_record_map& records)
{
    std::vector<db::record_buffer>& kept = records[DatumRecordId];
    if (kept.size() != 1 || records.count(ShiftRecordId) != 0 || manager.datum_count() != 2)
        return;
    db::geodetic_record_map every;
    formatter.handle_geodetic_datums(manager, every);
    if (every[DatumRecordId].size() == 2)
        kept.push_back(every[DatumRecordId][1]);
}

std::string DatasetShiftOfSurveyDatum(const CHdrList& header)
{
    epsg_dataset* dataset = get_epsg_dataset();
    if (!dataset)
        return {};
    bool started = false;
    StartLibraryIfNeeded(started);
    std::string named;
    try
    {
        const db::geodetic_record_map records = CollectGeodeticRecords(header);
        coordinate_manager manager;
        db::init(IndexGeodeticRecords(records), &manager, false);
        if (const geodetic_datum* survey = manager.get_survey_datum())
            if (const epsg_code geographic = RecordGeographicCode(*dataset, *survey))
                named = FirstRankedToWgs84(*dataset, geographic);
    }
    catch (const std::exception&)
    {
        // Without the dataset's answer the survey is told what it lacks alone.
        named.clear();
    }
    StopLibraryIf(started);
    return named;
}

std::string ShiftTheSurveyCouldTake(const CHdrList& header)
{
    const std::string shift = DatasetShiftOfSurveyDatum(header);
    return shift.empty() ? shift : "the survey could take the EPSG dataset's " + shift;
}
