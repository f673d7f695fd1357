#pragma once
// What the generator dialogs offer, taken from the editor's template
// database: positioning systems, nodes and computations for the KML
// track, profiling and sensor systems for VisualEdit, and the vessels,
// anchors, sensors and main lines of the IMCA messages.

#include "editor/DatabaseChoiceLists.h"
#include "editor/ImcaDialogModels.h"
#include "editor/KmlDialogModels.h"
#include "editor/VisualEditDialogModels.h"

KmlSourceChoices MakeKmlSourceChoices(const ChoiceSources& sources);
VisualEditSources MakeVisualEditSources(const ChoiceSources& sources);
ImcaSources MakeImcaSources(const ChoiceSources& sources);
