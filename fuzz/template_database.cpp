// The layout editor's template database: a survey database loaded as the
// editor loads it (read-only, every definition list, then the geodetic
// set-up from the header list and the systems, and the datum
// transformation between the survey datum and WGS 84). The reading part
// has no Qt: TemplateDatabase.cpp is built into the target without the
// editor's library. What was read is walked and, with a set-up, a point
// converted both ways.

#include "editor/TemplateDatabase.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/QuietSurveyLogs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    KveFuzz::QuietSurveyLogs();
    const KveFuzz::MemoryFile file(data, size);
    TemplateDatabase database;
    if (!database.Load(file.Path()))
        return 0;
    for (const auto& system : database.systems)
        (void)system->nSystemId;
    for (const auto& node : database.nodes)
        (void)node->nNodeId;
    if (database.HasGeodeticSetup())
    {
        double point[3] = {52.0, 4.0, 10.0};
        (void)database.datumTrafo.TransformPoint(point, kGeographicKind, kGridKind, 0, 0, false);
        (void)database.datumTrafo.TransformPoint(point, kGridKind, kGeographicKind, 0, kWgs84Side, false);
    }
    database.Clear();
    return 0;
}
