#pragma once
// Choice lists the pages take from the template database, the layout and
// the installed fonts. Each empties the choices first; a list whose
// database is empty holds only its fixed first entries.

#include "editor/EditorChoiceLists.h"

#include <cstdint>
#include <string>
#include <vector>

class CGridMap;
class CRynex;
class CRynexItem;
struct TemplateDatabase;

/// Where the lists come from: the loaded template database, the layout
/// being edited with its kind, and the installed font names.
struct ChoiceSources
{
    const TemplateDatabase& database;
    const CRynex& layout;
    int mode = 0;
    const std::vector<std::string>* fontNames = nullptr;
    /// The grids read so far (opened and kept when first asked for) and the
    /// sounding grid of the request.
    CGridMap* grids = nullptr;
    std::string soundingFile;
    /// The point-data file of the request.
    std::string pointDataFile;
    /// The dialog's reader of the controller's monitoring settings; null:
    /// the template database's only.
    struct MonitorReaderSlot* monitorReader = nullptr;
};

/// "[not selected]" = 0, then every system the layout's items use as
/// source: its name, or "[unknown] (<id>)".
void FillLayoutSystemChoices(const ChoiceSources& sources, EditorChoices& choices);
/// As above, only systems of types 1, 20, 26 and 35 and -4 "Detected Pipe".
void FillProfilerSystemChoices(const ChoiceSources& sources, EditorChoices& choices);
/// "[not selected]" = 0, then every system whose type the item accepts; a
/// repeated name gets the ids of both entries.
void FillSystemChoices(const ChoiceSources& sources, int itemId, EditorChoices& choices);
/// "[not selected]" = 0 and the usable observations of the system; a single
/// usable observation stands alone.
void FillObservationChoices(const ChoiceSources& sources, std::int32_t systemId, EditorChoices& choices);
/// The nodes an item may take, sorted, after the item's fixed first entries.
void FillNodeChoices(const ChoiceSources& sources, int itemId, std::int32_t systemId, bool includeFixed,
                     EditorChoices& choices);
/// "[not selected]" = 0 or "[Priority List]" = -1, then every computation.
void FillComputationChoices(const ChoiceSources& sources, bool notSelected, EditorChoices& choices);
/// "[All Anchors]" = 1 for item 557, then every anchor as <number> "<name>".
void FillAnchorChoices(const ChoiceSources& sources, int itemId, EditorChoices& choices);
/// "[Reference Vessel]" = 0, then every object.
void FillObjectChoices(const ChoiceSources& sources, EditorChoices& choices);
/// The transducers of a YWD item (720): "[not selected]" = 0, the item's
/// own unknown system first, then the profiling systems (types 1, 20, 26,
/// 35) of the template database. Point-data files are not read here.
void FillPointDataSystemChoices(const ChoiceSources& sources, const CRynexItem& item, EditorChoices& choices);
/// "[not Selected]" = -1, "[From Controller Session Storage Setup]" = -2
/// for an item on the session's sounding grid outside Export layouts, then
/// the layers of the item's grid by position.
void FillGridLayerChoices(const ChoiceSources& sources, const CRynexItem* item, EditorChoices& choices);
/// The sources of a tide strategy: -1 gives "[not selected]" = 0 and
/// "[ALL]" = -1; a strategy without sources "[not selected]" = 0; else its
/// file sources, then its observation sources, that have a name.
void FillTideSourceChoices(const ChoiceSources& sources, std::int32_t strategyId, EditorChoices& choices);
/// Every tide source with its name, sorted; "[n/a]" = 0 without any.
void FillTideGaugeChoices(const ChoiceSources& sources, EditorChoices& choices);
/// "[Priority List]" = -1, then the tide sources in the object's ten tide
/// slots (object 1 for ids below 2) that exist.
void FillObjectTideChoices(const ChoiceSources& sources, std::int32_t objectId, EditorChoices& choices);
/// Every monitoring settings object: its name, its id.
void FillMonitorChoices(const ChoiceSources& sources, EditorChoices& choices);

/// The font lists of an item (null: no item entries): "[From Parent]" = -2
/// for items that may inherit, "[From Display]" = -1, then the list.
void FillFontNameChoices(const ChoiceSources& sources, const CRynexItem* item, EditorChoices& choices);
void FillFontSizeChoices(const ChoiceSources& sources, const CRynexItem* item, EditorChoices& choices);
void FillFontPropertyChoices(const ChoiceSources& sources, const CRynexItem* item, EditorChoices& choices);

/// The short source description of an item, with a blank before and after;
/// "[unknown]" when the referenced definition is missing.
std::string GetItemSourceText(const ChoiceSources& sources, const CRynexItem& item);
