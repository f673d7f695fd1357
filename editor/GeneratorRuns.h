#pragma once
// The editor's generator commands: build a layout, copy it into the
// editor's document and save it under its fixed name in the kind's layout
// folder. A request's generator bits run one of them at once.

#include <string>

class CMosvaneDlg;

/// The controller view of `style` as "ControllerView.xml"; with `save`
/// written at once, else left for editing with the user-defined choice.
bool RunControllerViewCommand(CMosvaneDlg& editor, int style, bool save);

/// The KML dialog, then "KML EXPORT.xml"; false when cancelled.
struct KmlSourceChoices;
bool RunKmlCommand(CMosvaneDlg& editor, const KmlSourceChoices& choices);

/// The VisualEdit dialog, then the sensor layouts, "RAWSURVEY.xml" and
/// "XP.xml"; false when cancelled.
struct VisualEditSources;
bool RunVisualEditCommand(CMosvaneDlg& editor, const VisualEditSources& sources);

/// Runs the generator the request's flags chose; false when none ran or
/// it was cancelled.
bool RunRequestedGenerator(CMosvaneDlg& editor);

/// Copies a generated layout into the editor and saves it as
/// `<layout folder of its kind>/<fileName>`; true when written.
class CRynex;
bool SaveGeneratedLayout(CMosvaneDlg& editor, const CRynex& generated, const std::string& fileName);

/// The IMCA dialog over a copy of `generator`'s settings; on Generate the
/// settings go back, the layout is generated and copied into the editor
/// (not saved) and message 2005 or 2006 is shown. False when cancelled.
class CIMCAGenerator;
struct ImcaSources;
bool RunImcaCommand(CMosvaneDlg& editor, CIMCAGenerator& generator, const ImcaSources& sources);
