#include "geodesy/legacy_survey/SurveyGeodesyWkt.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <set>

#include "geodesy/legacy_datum/DatumDefinitionRecords.h"
#include "geodesy/legacy_datum/Geo2FrontEnd.h"
#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_datum/DatumTrafoSetup.h"
#include "geodesy/legacy_survey/DatasetDatumShift.h"
#include "geodesy/legacy_survey/DatumWithoutShift.h"
#include "geodesy/legacy_survey/GeodeticRecordCollector.h"
#include "geodesy/legacy_survey/SetupFromHeaderList.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/setup/db_init.h"
#include "geodesy/wkt/crs_catalogue.h"
#include "geodesy/wkt/wkt_builder.h"
#include "geodesy/wkt/wkt_object.h"
#include "geodesy/wkt/wkt_writer.h"
#include "surveydb/CHdrList.h"
#include "surveydb/DatabaseUpgradeHooks.h"
#include "surveydb/HeaderBlobs.h"
#include "surveydb/HeaderRecordQueries.h"
#include "surveydb/SurveyLog.h"

using namespace Kve::geo2;

namespace
{
constexpr std::int32_t VerticalDatumRecordId = 228;
constexpr std::int32_t WktRecordId = 272;
constexpr std::int32_t ShiftRecordId = 206;

/// The roots of the WKT 2 systems: the catalogue turns those it holds into
/// its own texts, the dataset those of an EPSG code; the reader makes
/// nothing of any other.
const std::set<std::string> Wkt2Roots = {"GEODCRS", "GEODETICCRS",  "GEOGCRS",     "GEOGRAPHICCRS",
                                         "PROJCRS", "PROJECTEDCRS", "COMPOUNDCRS"};

/// The geodetic ids in the order they are replaced.
constexpr std::int32_t ReplacedIds[] = {153, 13, 206, 188, 246, 247, 16, 228,
                                        236, 17, 18,  19,  20,  21,  22, 237};

/// The library started for one conversion and stopped at its end when the
/// conversion started it; an exception leaves it started.
class LibraryStart
{
public:
    LibraryStart() { StartLibraryIfNeeded(m_started); }
    void Stop() { StopLibraryIf(m_started); }

private:
    bool m_started = false;
};

std::string UtcTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    gmtime_r(&now, &fields);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &fields);
    return text;
}

/// Whether the list's second definition gives way to the imported one.
bool ReplacesSecond(const sDatumDef& imported, const sDatumDef& first, const sDatumDef& second)
{
    if (imported.geoidModelId == 0)
        return second.geoidModelId == 0;
    const bool userGeoidKept =
        second.geoidModelId != 1 ||
        (first.geoidModelId == 1 &&
         std::fabs(second.fixedVerticalOffset - first.fixedVerticalOffset) < 0.001);
    const bool modelsDiffer =
        second.geoidModelId != imported.geoidModelId ||
        (second.levelModelId != imported.levelModelId && second.levelModelId > 1000);
    return userGeoidKept && modelsDiffer;
}

void MergeVerticalDatumRecord(CHdrList& list, const std::vector<std::uint8_t>& formatted)
{
    if (formatted.size() < sizeof(sVerticalDatumRecord))
        return;
    sDatumDef imported;
    std::memcpy(&imported, formatted.data() + offsetof(sVerticalDatumRecord, setupDefinition),
                sizeof imported);
    sHdrEntry* entry = list.FindEntry(VerticalDatumRecordId, 1);
    if (entry && entry->data.size() >= sizeof(sVerticalDatumRecord))
    {
        sVerticalDatumRecord record;
        std::memcpy(&record, entry->pData(), sizeof record);
        if (ReplacesSecond(imported, record.setupDefinition, record.definition))
            record.definition = imported;
        record.setupDefinition = imported;
        std::memcpy(entry->pData(), &record, sizeof record);
        return;
    }
    sVerticalDatumRecord record;
    InitVerticalDatumRecord(record, 0);
    record.setupDefinition = imported;
    record.definition = imported;
    list.AddRecord(VerticalDatumRecordId, sizeof record, &record, -1);
}

/// The first record 228 marked as rebuilt: 0, -999, 0 at offsets 4, 8, 12.
void MarkVerticalDatumRecord(CHdrList& list)
{
    sHdrEntry* entry = list.FindEntry(VerticalDatumRecordId, 1);
    if (!entry || entry->data.size() < 16)
        return;
    const std::int32_t values[3] = {0, -999, 0};
    std::memcpy(entry->pData() + 4, values, sizeof values);
}
} // namespace

void StartLibraryIfNeeded(bool& started)
{
    if (Geo2Library().IsRunning())
        return;
    Geo2Library().Startup();
    started = true;
}

void StopLibraryIf(bool& started)
{
    if (!started)
        return;
    Geo2Library().Shutdown();
    started = false;
}

namespace
{

/// The name of the text's datum shift, or empty where it gave none.
std::string ShiftName(coordinate_manager& manager)
{
    for (std::int32_t i = 0; i < manager.definition_count(); ++i)
    {
        const transformation_definition* definition = manager.get_transformation_definition(i);
        const transformation* shift = definition ? definition->get_transformation() : nullptr;
        if (!shift || definition->is_generated())
            continue;
        const std::string method = shift->method_name();
        return "\"" + definition->name() + "\"" + (method.empty() ? std::string() : " (" + method + ")");
    }
    return {};
}

/// What the text of the list lost where a shift record names a model the
/// library could not set up (it is not installed); empty when it lost none.
std::string ModelShiftLeftOut(const CHdrList& list, coordinate_manager& manager)
{
    if (!ShiftName(manager).empty())
        return {};
    for (std::int32_t k = 1; k <= list.CountRecords(ShiftRecordId); ++k)
    {
        const sHdrEntry* entry = list.FindEntry(ShiftRecordId, k);
        if (!entry || entry->data.size() < sizeof(sTransformationRecord))
            continue;
        sTransformationRecord shift;
        std::memcpy(&shift, entry->data.data(), sizeof shift);
        if (shift.shiftId <= 0 || !IsTransformationKind(shift.shiftKind))
            continue;
        const std::string kind = GetShiftKindName(shift.shiftKind);
        return "the survey's datum shift, " + (kind.empty() ? std::string() : kind + " ") + "model " +
               std::to_string(shift.shiftId) + ", is not installed: its coordinate-system text holds no datum shift";
    }
    return {};
}

} // namespace

bool GeodesyAsWkt(CHdrList& list, std::string& text, std::string* warning)
{
    LibraryStart library;
    const db::geodetic_record_map records = CollectGeodeticRecords(list);
    coordinate_manager manager;
    db::init(IndexGeodeticRecords(records), &manager, false);
    if (warning)
        *warning = ModelShiftLeftOut(list, manager);
    wkt::wkt_writer writer;
    writer.metadata().name = "general";
    writer.metadata().timestamp = UtcTimeText();
    text = writer.coordinate_manager_to_text(manager, false);
    library.Stop();
    SetWkt(list, text, -1);
    return true;
}

bool StoreGeodesyAsWkt(CHdrList& list, std::string* warning)
{
    std::string text;
    return GeodesyAsWkt(list, text, warning);
}

bool EnsureGeodesyWkt(CHdrList& list, std::string* warning)
{
    if (warning)
        warning->clear();
    if (list.CountRecords(WktRecordId) > 0)
        return false;
    return StoreGeodesyAsWkt(list, warning);
}

void ReplaceGeodeticRecords(CHdrList& list, const db::geodetic_record_map& records)
{
    for (const std::int32_t id : ReplacedIds)
        if (id != VerticalDatumRecordId)
            list.RemoveRecordsByKey(id, 0);
    for (const auto& [id, payloads] : records)
    {
        if (id == VerticalDatumRecordId)
        {
            if (!payloads.empty())
                MergeVerticalDatumRecord(list, payloads.front());
            continue;
        }
        for (const auto& payload : payloads)
            list.AddRecord(id, static_cast<std::int32_t>(payload.size()), payload.data(), -1);
    }
}

namespace
{

/// Whether the dataset is open or its file there to be opened (asked
/// without opening it).
bool DatasetThere(const Kve::geo2::epsg_dataset& dataset)
{
    std::error_code error;
    return dataset.is_open() || (!dataset.path().empty() && std::filesystem::exists(dataset.path(), error));
}

/// The text as the library reads it, which reads no WKT 2: a WKT 2 system
/// (PROJ writes those) is the catalogue's text of the system it names, else
/// the dataset's by its EPSG code; other texts as given. A WKT 2 system
/// neither can place is told in `unread` (its keyword and name, and why):
/// the reader would take it without a word and make nothing of it.
std::string ReadableText(const std::string& text, std::string& unread)
{
    static const std::string WithoutDataset = " is read through the EPSG dataset, which cannot be opened";
    unread.clear();
    std::string system;
    try
    {
        wkt::wkt_object tree(text);
        const wkt::wkt_object* top = tree.keyword().empty() ? tree.first_child() : &tree;
        if (!top || Wkt2Roots.count(top->keyword()) == 0)
            return text;
        system = top->keyword() + " \"" + top->name() + "\"";
        unread = system + " names no EPSG code of the dataset and no system of the catalogue";
        const wkt::wkt_object* id = top->find_child_with_name("ID", "EPSG");
        const std::int32_t code = id ? id->attribute_as_int(1) : 0;
        wkt::crs_catalogue* catalogue = wkt::get_crs_catalogue();
        if (!catalogue)
        {
            unread = system + WithoutDataset;
            return text;
        }
        if (catalogue->convert_from_wkt2(tree))
        {
            unread.clear();
            return tree.write(false);
        }
        // A system the catalogue does not hold is the dataset's by its code.
        if (code > 0)
            if (std::string dataset = catalogue->epsg_wkt(code); !dataset.empty())
            {
                unread.clear();
                return dataset;
            }
        if (!DatasetThere(catalogue->dataset()))
            unread = system + WithoutDataset;
    }
    catch (const std::exception&)
    {
        // No catalogue: the reader says what it makes of other texts.
        if (!system.empty())
            unread = system + WithoutDataset;
    }
    return text;
}

/// Whether the programs can place positions through the list's records: a
/// projected set-up they cannot build gives no position at all.
bool SetupRuns(const CHdrList& list)
{
    CHdrList copy = list;
    CDatumTrafo trafo;
    LoadFromHeaderList(trafo, copy, nullptr, 0, kWgs84Side, 0);
    return trafo.GetState() != 0;
}

} // namespace

bool SetGeodesyFromWkt(CHdrList& list, bool repair, const std::string& text, std::string* why)
{
    if (text.empty())
        return false;
    LibraryStart library;
    coordinate_manager manager;
    wkt::wkt_builder builder;
    std::string unread;
    const std::string readable = ReadableText(text, unread);
    if (!unread.empty())
    {
        library.Stop();
        if (why)
            *why = "the WKT 2 system " + unread + ": its geodesy cannot be read";
        return false;
    }
    if (!builder.read_string(readable, manager, false))
    {
        library.Stop();
        if (why)
            *why = "the WKT cannot be read";
        return false;
    }
    AddDatasetDatumShift(manager);
    const bool withoutShift = AddWgs84WithoutShift(manager);
    db::geodetic_record_map records;
    // Whatever the records could not hold is logged by the formatter; the
    // list takes what was written, unless the programs could not run it.
    db::wdb_formatter formatter;
    const bool complete = formatter.convert_geo_hdrlist(manager, records);
    if (withoutShift)
        KeepWgs84WithoutShift(formatter, manager, records);
    const map_projection* projection = manager.get_map_projection();
    const bool projected = projection != nullptr;
    const std::string method = projected ? " (" + static_cast<const transform*>(projection)->name() + ")" : std::string();
    const std::string shift = ShiftName(manager);
    library.Stop();
    CHdrList written = list;
    ReplaceGeodeticRecords(written, records);
    MarkVerticalDatumRecord(written);
    // A text the reader took but drew no datum from would leave the survey
    // none: no position of it could be computed.
    if (written.CountRecords(13) == 0)
    {
        if (why)
            *why = "the WKT gives no datum the geodetic records can hold";
        return false;
    }
    // Two datums and no record of the shift the text gave: the programs
    // would take the header upgrade's zero shift for it.
    const bool shiftLeftOut = written.CountRecords(13) >= 2 && written.CountRecords(206) == 0;
    if (shiftLeftOut && !shift.empty())
    {
        if (why)
            *why = "the geodetic records cannot hold the survey's datum shift " + shift;
        return false;
    }
    if (projected && !SetupRuns(written))
    {
        if (why)
            *why = (complete ? "the survey's projection is one the programs cannot compute"
                             : "the geodetic records cannot hold the survey's projection") +
                   method;
        return false;
    }
    // Two datums the text links by no shift keep none, as does a datum the
    // text links to nothing beside WGS 84: the header upgrade of every
    // reader gives them its default, which no position crosses, and the
    // programs say so.
    list = std::move(written);
    if (repair)
    {
        ClampFixedNodeDatums(list);
        ClampPositionSystemDatums(list);
        ClampGnssPositionDatums(list);
    }
    return true;
}

bool RebuildGeodesyFromStoredWkt(CHdrList& list, bool repair)
{
    std::string text;
    std::int32_t blobId = -1;
    GetWkt(list, text, blobId);
    return SetGeodesyFromWkt(list, repair, text);
}

bool EnsureGeodesyWktForUpgrade(CHdrList& list, const std::string& path)
{
    try
    {
        std::string warning;
        const bool written = EnsureGeodesyWkt(list, &warning);
        if (!warning.empty())
            SurveyLog(1, SurveyLogLevel::Warning, "Database " + path + ": " + warning);
        return written;
    }
    catch (const std::exception& e)
    {
        SurveyLog(1, SurveyLogLevel::Warning,
                  "Database " + path + ": no coordinate-system text written (" + e.what() + ")");
        return false;
    }
}

void InstallGeodesyWktUpgrade()
{
    SetGeodesyWktUpgradeHook(&EnsureGeodesyWktForUpgrade);
}
