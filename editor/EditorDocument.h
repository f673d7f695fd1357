#pragma once
// What the editor's pages reach through the editor dialog: the layout being
// edited, the template database, the user's default item properties, the
// settings and the installed fonts. The pages change the layout in place and
// mark it modified; saving is the dialog's business.

#include "editor/DatabaseChoiceLists.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGridMap;
class CRynexDefaultProperty;
class CRynexItem;
class CRynexXml;
struct EditorSettings;
struct MonitorReaderSlot;
struct TemplateDatabase;

struct EditorDocument
{
    CRynexXml* layout = nullptr;
    const TemplateDatabase* database = nullptr;
    const CRynexDefaultProperty* defaults = nullptr;
    EditorSettings* settings = nullptr;
    const std::vector<std::string>* fontNames = nullptr;
    /// Survey, second and chart datum names of the height references.
    std::array<std::string, 3> datumNames;
    /// The grids of the layer lists and the request's sounding grid.
    CGridMap* grids = nullptr;
    std::string soundingFile;
    std::string pointDataFile;
    /// The dialog's reader of the controller's monitoring settings.
    MonitorReaderSlot* monitorReader = nullptr;

    /// Lock value 1 locks the layout settings (the pages' editing).
    bool IsLocked() const;
    /// Clears both lock values and marks the layout modified.
    void Unlock();
    void MarkModified();
    int Kind() const;

    ChoiceSources Sources() const;

    /// A new top-level item of the id from the default item properties,
    /// with the layout's next free uid and the display or controller view
    /// settings its layout needs; not yet in the layout.
    std::unique_ptr<CRynexItem> CreateItem(int itemId) const;
    /// A new sub-item: as above, but in a display layout with the default
    /// view property copied whole.
    std::unique_ptr<CRynexItem> CreateSubItem(int itemId) const;
};

/// The value kind of an item, for its cell colours: 0 text, 1 number,
/// 2 geographic, 3 time (the first format it has in that order), -1 none.
int GetItemValueKind(const CRynexItem& item);
