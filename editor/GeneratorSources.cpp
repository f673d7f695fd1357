/*
 * Collects the choice lists and lookup functions that the generator dialogs work on, all from the
 * editor's choice sources. Lists are filled at once; lookups that depend on a later selection are
 * stored as functions and run while the dialog is in use. WithoutHead trims the lists whose
 * leading entry the dialog models supply themselves.
 */
#include "editor/GeneratorSources.h"

#include "editor/TemplateDatabase.h"
#include "surveydb/CAdjustDef.h"

#include <cstdlib>

namespace
{

// The dialogs' models head these lists themselves: a second head would be
// the first real choice and never match a setting.
EditorChoices WithoutHead(EditorChoices list)
{
    // Copying starts at index 1, so a list of one entry or none comes back empty. Names and values
    // are copied in pairs and stay aligned.
    EditorChoices rest;
    for (std::size_t i = 1; i < list.names.size(); ++i)
        rest.Add(list.names[i], list.values[i]);
    return rest;
}

} // namespace

KmlSourceChoices MakeKmlSourceChoices(const ChoiceSources& sources)
{
    KmlSourceChoices choices;
    FillSystemChoices(sources, 241, choices.systems);
    choices.systems = WithoutHead(std::move(choices.systems));
    FillNodeChoices(sources, 343, 0, false, choices.nodes);
    FillComputationChoices(sources, true, choices.computations);
    choices.computations = WithoutHead(std::move(choices.computations));
    return choices;
}

VisualEditSources MakeVisualEditSources(const ChoiceSources& sources)
{
    VisualEditSources result;
    FillSystemChoices(sources, 203, result.profilerSystems);
    FillSystemChoices(sources, 166, result.sensorSystems);
    FillObjectChoices(sources, result.vessels);
    // The lookups below keep this pointer, so the database must outlive the returned sources and
    // must not be replaced while they are in use.
    const TemplateDatabase* database = &sources.database;
    // An unknown system gives -1.
    result.systemType = [database](std::int32_t system) {
        const sSysDef* found = database->systems.FindSystem(system);
        return found ? static_cast<int>(found->nSystemType) : -1;
    };
    // Takes the from-node of the first type 54 observation belonging to the system, or 0 when it
    // has none.
    result.nodeOfSystem = [database](std::int32_t system) {
        for (const auto& observation : database->observations)
            if (observation->nSystemId == system && observation->nObsType == 54)
                return observation->nFromNodeId;
        return std::int32_t{0};
    };
    // The first set-up by set-up number whose observations use the node.
    result.computationOfNode = [database](std::int32_t node) {
        constexpr std::uint32_t kAnyState = 2;
        const int top = database->computations.GetMaxPriority(kAnyState);
        // Scans by the absolute value of the priority, lowest number first. If set-ups with
        // priorities 3 and -1 both use the node, the second is returned, at number 1. Equal
        // numbers are settled by their order in the list, and 0 means that no set-up matched.
        for (int number = 0; number <= top; ++number)
            for (std::size_t i = 0; i < database->computations.GetCount(); ++i)
            {
                const CAdjustDef* setup = database->computations.GetAt(static_cast<int>(i));
                if (setup && std::abs(setup->Setup().nPriority) == number && setup->UsesNode(node, true))
                    return setup->GetId();
            }
        return std::int32_t{0};
    };
    return result;
}

ImcaSources MakeImcaSources(const ChoiceSources& sources)
{
    ImcaSources result;
    FillObjectChoices(sources, result.vessels);
    FillAnchorChoices(sources, 557, result.anchors);
    FillNodeChoices(sources, 343, 0, false, result.nodes);
    FillComputationChoices(sources, false, result.computations);
    // ImcaDataModel puts its own "[Priority List]" entry with value -1 in front of this list.
    result.computations = WithoutHead(std::move(result.computations));
    FillSystemChoices(sources, 166, result.headingSensors);
    FillSystemChoices(sources, 266, result.attitudeSensors);
    FillSystemChoices(sources, 166, result.bathySensors);
    FillMainlineChoices(result.mainlines);
    // The sources are captured by value because the function is called again after this one
    // returns, when another bathymetry sensor is picked.
    result.observationsOf = [sources](std::int32_t sensor) {
        EditorChoices choices;
        FillObservationChoices(sources, sensor, choices);
        return choices;
    };
    return result;
}
