// The table of seed writers, one per fuzz target.

#include "fuzz/seeds/Seeds.h"

#include <fstream>
#include <sstream>

namespace KveFuzz
{

// Ties each fuzz target's name to the function that makes its seeds, and looks up how large a seed
// of a target may be. The writers are declared here by hand and defined elsewhere, so a new one
// needs a declaration, a definition of the same name in namespace KveFuzz and a row in the table.
// SeedSources hands out function pointers only, so no seed is made until a caller invokes make.
// MaxSeedBytes stands apart from the table: it goes by the target's name alone and does not check
// that the name has a row.
std::vector<Seed> XmlSeeds();
std::vector<Seed> JsonSeeds();
std::vector<Seed> TextSeeds();
std::vector<Seed> ArchiveSeeds();
std::vector<Seed> MetadataSeeds();
std::vector<Seed> LayoutSeeds();
std::vector<Seed> DatabaseSeeds();
std::vector<Seed> ResultsSeeds();
std::vector<Seed> ResultBufferSeeds();
std::vector<Seed> RecordFileSeeds();
std::vector<Seed> PointDataSeeds();
std::vector<Seed> LayeredGridSeeds();
std::vector<Seed> Ridi5Seeds();
std::vector<Seed> IpcBlockSeeds();
std::vector<Seed> CadBfzSeeds();
std::vector<Seed> CadEngineSeeds();
std::vector<Seed> DgnLevelTableSeeds();
std::vector<Seed> CadProSeeds();
std::vector<Seed> CadDrawingSeeds();
std::vector<Seed> LegacyDatumSeeds();
std::vector<Seed> ShiftGridSeeds();
std::vector<Seed> SqlScriptSeeds();
std::vector<Seed> WktBuilderSeeds();
std::vector<Seed> CrsCatalogueSeeds();
std::vector<Seed> NodeResultSeeds();
std::vector<Seed> SurveyGeodesySeeds();
std::vector<Seed> FiredEventSeeds();
std::vector<Seed> EventTemplateSeeds();
std::vector<Seed> SessionArchiveSeeds();
std::vector<Seed> ControllerDefinitionSeeds();
std::vector<Seed> ExportDatabaseSeeds();
std::vector<Seed> ExportResultsSeeds();
std::vector<Seed> ExportPointDataSeeds();
std::vector<Seed> RawRecordSeeds();
std::vector<Seed> SessionFileSeeds();
std::vector<Seed> IniFileSeeds();
std::vector<Seed> XmlSettingsSeeds();
std::vector<Seed> BmpSeeds();
std::vector<Seed> ColourFileSeeds();
std::vector<Seed> OgpFileSeeds();
std::vector<Seed> BatchListSeeds();
std::vector<Seed> HeaderIpcSeeds();
std::vector<Seed> HeightModelSeeds();
std::vector<Seed> ModelListSeeds();
std::vector<Seed> TinModelSeeds();
std::vector<Seed> SettingsStoreSeeds();
std::vector<Seed> TemplateDatabaseSeeds();
std::vector<Seed> EpsgRowsSeeds();
std::vector<Seed> CrossSectionSeeds();
std::vector<Seed> ExclusionListSeeds();
std::vector<Seed> DbMetaInformationSeeds();
std::vector<Seed> LineModelSeeds();
std::vector<Seed> ChartDatumSeeds();
std::vector<Seed> CadExchangeSeeds();
std::vector<Seed> DisplayBlockSeeds();
std::vector<Seed> ControllerLinkSeeds();
std::vector<Seed> LineFileSeeds();
std::vector<Seed> TriggerGenerationSeeds();

// Reads the size file afresh on each call, line by line, and stops at the first line whose name
// equals the target, so a later line for the same target has no effect.
std::size_t MaxSeedBytes(const std::string& target)
{
    // The path is joined from string literals, so the source folder is fixed at build time. If the
    // file can't be opened, getline fails at once and the default limit applies.
    std::ifstream in(KVE_SOURCE_DIR "/fuzz/seed-sizes.txt");
    std::string name;
    std::size_t bytes = 0;
    // A line counts only if it starts with a name and a number: "xml 40000" gives 40000 for the
    // target "xml", while a blank line or one without a number fails the extraction and is
    // skipped. Text after the number is ignored.
    for (std::string line; std::getline(in, line);)
        if (std::istringstream(line) >> name >> bytes && name == target)
            return bytes;
    return kMaxSeedBytes;
}

// The returned reference stays valid until the program ends, so callers may keep pointers to its
// rows.
const std::vector<SeedSource>& SeedSources()
{
    // Built once, on the first call. Two rows may share a writer: export_database and export_run
    // both use ExportDatabaseSeeds, so a target's name can't be worked out from its function.
    static const std::vector<SeedSource> sources = {
        {"xml", XmlSeeds},
        {"json", JsonSeeds},
        {"texts", TextSeeds},
        {"archive", ArchiveSeeds},
        {"metadata", MetadataSeeds},
        {"layout", LayoutSeeds},
        {"database", DatabaseSeeds},
        {"results", ResultsSeeds},
        {"result_buffers", ResultBufferSeeds},
        {"record_file", RecordFileSeeds},
        {"pointdata", PointDataSeeds},
        {"layered_grid", LayeredGridSeeds},
        {"ridi5", Ridi5Seeds},
        {"ipc_blocks", IpcBlockSeeds},
        {"cad_bfz", CadBfzSeeds},
        {"cad_engine", CadEngineSeeds},
        {"dgn_level_table", DgnLevelTableSeeds},
        {"cad_pro", CadProSeeds},
        {"cad_drawing", CadDrawingSeeds},
        {"legacy_datum", LegacyDatumSeeds},
        {"shift_grids", ShiftGridSeeds},
        {"sql_script", SqlScriptSeeds},
        {"wkt_builder", WktBuilderSeeds},
        {"crs_catalogue", CrsCatalogueSeeds},
        {"node_result", NodeResultSeeds},
        {"survey_geodesy", SurveyGeodesySeeds},
        {"fired_events", FiredEventSeeds},
        {"event_templates", EventTemplateSeeds},
        {"session_archives", SessionArchiveSeeds},
        {"controller_definitions", ControllerDefinitionSeeds},
        {"export_database", ExportDatabaseSeeds},
        {"export_run", ExportDatabaseSeeds},
        {"export_results", ExportResultsSeeds},
        {"export_pointdata", ExportPointDataSeeds},
        {"raw_records", RawRecordSeeds},
        {"session_file", SessionFileSeeds},
        {"ini_file", IniFileSeeds},
        {"xml_settings", XmlSettingsSeeds},
        {"bmp", BmpSeeds},
        {"colour_files", ColourFileSeeds},
        {"ogp_files", OgpFileSeeds},
        {"batch_list", BatchListSeeds},
        {"header_ipc", HeaderIpcSeeds},
        {"height_models", HeightModelSeeds},
        {"model_list", ModelListSeeds},
        {"tin_models", TinModelSeeds},
        {"settings_store", SettingsStoreSeeds},
        {"template_database", TemplateDatabaseSeeds},
        {"epsg_rows", EpsgRowsSeeds},
        {"cross_sections", CrossSectionSeeds},
        {"exclusion_list", ExclusionListSeeds},
        {"db_meta_information", DbMetaInformationSeeds},
        {"line_models", LineModelSeeds},
        {"chart_datum", ChartDatumSeeds},
        {"cad_exchange", CadExchangeSeeds},
        {"display_blocks", DisplayBlockSeeds},
        {"controller_link", ControllerLinkSeeds},
        {"line_files", LineFileSeeds},
        {"trigger_generation", TriggerGenerationSeeds},
    };
    return sources;
}

} // namespace KveFuzz
