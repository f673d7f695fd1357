// Trigger generation from a layout's values: the input is an export
// layout file; a layout the command line would take (an export layout
// whose trigger mode and update rate are set) becomes an export object as
// tarnik makes it, and the triggers of a ten-minute batch are built from
// its output's values. No database is bound: system and node triggers are
// named as unknown. The triggers must come in time order.

#include "core/CKVETime.h"
#include "core/TimeRecord.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/QuietSurveyLogs.h"
#include "layout/CRynexXml.h"
#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/engine/ExportBatchTypes.h"
#include "programs/export/engine/LayoutUpdateCheck.h"
#include "programs/export/engine/TriggerGeneration.h"

#include <memory>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    KveFuzz::QuietSurveyLogs();
    const KveFuzz::MemoryFile file(data, size);
    CRynexXml layout;
    if (!layout.Load(file.Path(), -1) || layout.header.kind != LayoutKindExport || UpdateNotSet(layout.header.output))
        return 0;
    CRynexExportList list;
    auto object = std::make_unique<CRynexExport>();
    if (!object->layout.Load(file.Path(), -1))
        throw std::logic_error("a layout that loaded once does not load again");
    list.Add(std::move(object));
    Kve::Export::CBatch batch;
    batch.databaseFile.start = CKVETime::FromTimeRecord(TimeRecord{60000, 0, 43200.0});
    batch.databaseFile.end = CKVETime::FromTimeRecord(TimeRecord{60000, 0, 43800.0});
    batch.runInSeconds = 30;
    CQTriggerList triggers;
    if (!BuildTriggers(list, batch, {true}, triggers, nullptr, nullptr, nullptr))
        throw std::logic_error("trigger generation stopped with no one to stop it");
    for (std::size_t i = 1; i < triggers.size(); ++i)
        if (triggers[i].Seconds() < triggers[i - 1].Seconds())
            throw std::logic_error("triggers out of time order");
    return 0;
}
