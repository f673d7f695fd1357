// What the generator dialogs offer from the template database.

#include "editor/GeneratorSources.h"
#include "editor/tests/EditorModelSupport.h"
#include "surveydb/CAdjustDef.h"

#include <gtest/gtest.h>

TEST(GeneratorSources, FromTheTemplateDatabase)
{
    EditedLayout edited(LayoutKindExport);
    edited.AddSystem(3, 20, "EM 2040");
    edited.AddSystem(4, 12, "GNSS");
    edited.AddSystem(5, 3, "Octans");
    // Observation 7 ends with node 11, which nodeOfSystem(3) returns below. Observation 8 is added
    // without a node, so system 4 answers 0.
    edited.AddObservation(7, 3, 54, "Depth", 1, 11);
    edited.AddObservation(8, 4, 40, "Position");
    const ChoiceSources sources = edited.Document().Sources();

    const KmlSourceChoices kml = MakeKmlSourceChoices(sources);
    // The dialog's position grid puts "[not selected]" first.
    EXPECT_EQ(kml.systems.names, std::vector<std::string>{"GNSS"});
    EXPECT_TRUE(kml.computations.names.empty());

    const VisualEditSources visual = MakeVisualEditSources(sources);
    // Unlike the KML list, this one brings its own head entry, and of the three systems only the
    // one of type 20 is offered.
    EXPECT_EQ(visual.profilerSystems.names, (std::vector<std::string>{"[not selected]", "EM 2040"}));
    EXPECT_EQ(visual.systemType(3), 20);
    // System 9 was not added. An unknown system gives type -1, while a missing node gives 0, so
    // callers must test the two lookups differently.
    EXPECT_EQ(visual.systemType(9), -1);
    EXPECT_EQ(visual.nodeOfSystem(3), 11);
    EXPECT_EQ(visual.nodeOfSystem(4), 0);

    const ImcaSources imca = MakeImcaSources(sources);
    EXPECT_EQ(imca.attitudeSensors.names, (std::vector<std::string>{"[not selected]", "Octans"}));
    EXPECT_EQ(imca.mainlines.names.size(), 10u);
    EXPECT_EQ(imca.observationsOf(4).names, std::vector<std::string>{"Position"});
    EXPECT_EQ(imca.vessels.names.front(), "[Reference Vessel]");
}

// "Generate" takes the first computation set-up, by set-up number, whose
// observations use the profiler's node.
TEST(GeneratorSources, ComputationOfTheProfilersNode)
{
    EditedLayout edited(LayoutKindExport);
    edited.AddSystem(3, 20, "EM 2040");
    edited.AddObservation(7, 3, 54, "Depth", 1, 11);
    edited.AddObservation(8, 3, 54, "Other depth", 2, 12);
    // Set-up 21 (number 2) and 22 (number 1) use node 11; 23 (number 0) not.
    const std::pair<std::int32_t, std::int32_t> setups[] = {{21, 2}, {22, 1}, {23, 0}};
    for (const auto& [id, number] : setups)
    {
        auto setup = std::make_unique<CAdjustDef>(id, "Setup");
        setup->Setup().nPriority = number;
        // The link from set-up to node runs through the observation: 21 and 22 get observation 7,
        // and 23 gets observation 8 with node 12.
        setup->CreateEntry(edited.database.observations.FindObservation(id == 23 ? 8 : 7), nullptr);
        edited.database.computations.Append(std::move(setup));
    }
    const VisualEditSources visual = MakeVisualEditSources(edited.Document().Sources());
    // 22 wins although 21 was appended first and has the lower id, because its number 1 is below
    // 2.
    EXPECT_EQ(visual.computationOfNode(11), 22);
    EXPECT_EQ(visual.computationOfNode(12), 23);
    // A node that no set-up uses gives 0, not an error.
    EXPECT_EQ(visual.computationOfNode(99), 0);
}
