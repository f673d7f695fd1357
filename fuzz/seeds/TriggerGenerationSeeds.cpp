// Seeds of trigger generation: the sample export layout saved by the
// layout's own writer with each trigger mode the command line takes.

#include "fuzz/seeds/Seeds.h"

#include "layout/CRynexXml.h"
#include "programs/export/engine/LayoutUpdateCheck.h"

namespace KveFuzz
{

std::vector<Seed> TriggerGenerationSeeds()
{
    const auto folder = SeedTempFolder("triggers");
    std::vector<Seed> seeds;
    // Trigger kind, update rate, system ids and their update codes.
    const struct
    {
        const char* name;
        int kind;
        double rate;
    } modes[] = {{"time-1s.xml", 0, 1.0}, {"time-0.25s.xml", 0, 0.25}, {"system.xml", 2, 0.0}, {"node.xml", 3, 0.0},
                 {"kind-6.xml", 6, 2.0}};
    for (const auto& mode : modes)
    {
        CRynexXml layout;
        Require(layout.Load(KVE_SOURCE_DIR "/layout/samples/SampleExport.xml", -1), "sample layout");
        layout.header.output.triggerKind = mode.kind;
        layout.header.output.updateRate = mode.rate;
        if (mode.kind == 2)
        {
            layout.header.output.systemIds = {7};
            layout.header.output.systemUpdates = {1};
        }
        if (mode.kind == 3)
            layout.header.output.nodeId = 9;
        const auto path = (folder / mode.name).string();
        Require(layout.Save(path), std::string("layout save ") + mode.name);
        CRynexXml back;
        Require(back.Load(path, -1) && back.header.output.triggerKind == mode.kind && !UpdateNotSet(back.header.output),
                std::string("saved trigger layout ") + mode.name);
        seeds.push_back({mode.name, SlurpFile(path)});
    }
    std::filesystem::remove_all(folder);
    return seeds;
}

} // namespace KveFuzz
