#pragma once
// The item property grid of the items and sub-items pages: 61 rows of label
// and value, which rows an item shows, what each shows and offers, and how
// an edited value is written back into the item. The grid widget is a thin
// view over it.

#include "editor/ColourCells.h"
#include "editor/EditorChoiceLists.h"
#include "editor/EditorDocument.h"

#include <cstdint>
#include <string>

class CRynexItem;

constexpr int ItemPropertyRowCount = 61;

enum class PropertyCell
{
    List,
    Text,
    ReadOnlyButton,
    TextButton,
    Colour
};

struct PropertyRowInfo
{
    const char* label;
    int helpId; ///< 0: none
    PropertyCell cell;
};

/// The row's label, help string id and cell kind.
const PropertyRowInfo& GetPropertyRow(int row);
/// The English help text of a string id; empty for others.
const char* GetPropertyHelpText(int helpId);

/// The value text of row 42 for a number format's operators.
std::string GetOperatorValueText(const CRynex& layout, const CRynexItem& item);
/// The time zone choices of row 26; `localOffsetHours` is the computer's.
void FillTimeZoneChoices(double localOffsetHours, EditorChoices& choices);

class ItemPropertyGrid
{
public:
    /// `hostedPage`: the navigation page showing the grid (the datum list
    /// of Height Aiding, Fixed Node and Positioning has no water levels).
    ItemPropertyGrid(EditorDocument document, CRynexItem* item, int hostedPage = -1);

    CRynexItem* Item() const { return m_item; }
    /// "<name> Properties" (the sub-item form for a sub-item).
    std::string Title() const;
    /// Gives a display item its view property, as the grid does the first
    /// time it shows the item.
    void PrepareItem();

    bool IsVisible(int row) const;
    std::string Text(int row) const;
    /// The stored value of a list row (its choice is shown).
    std::int32_t Value(int row) const;
    bool IsRed(int row) const;
    bool IsGrey(int row) const;
    /// Read-only look: button rows, and rows locked by the layout's lock bits.
    bool IsReadOnly(int row) const;
    std::string Label(int row) const;
    void Choices(int row, EditorChoices& choices) const;

    struct ReadResult
    {
        bool changed = false;
        bool rebuild = false;
        bool reload = false;
        bool beep = false;
        /// The typed text is not a number: the value stays, the page says why.
        bool refused = false;
    };
    /// Writes an edited value back: the typed text, or for a list the text
    /// chosen (its value is looked up without regard to case, -1 when none).
    ReadResult Read(int row, const std::string& text);
    /// The colour cell of a row: rows 53 and 58 of a display layout (53
    /// with its special choices), row 53 of a Controller layout; S-52 or
    /// RGB by the layout's colour mode. Mode None for other rows.
    ColourCellSpec ColourCell(int row) const;
    /// Writes a colour cell's value back: a special code or palette index
    /// as its list entry, an RGB colour as it stands.
    ReadResult ReadColour(int row, std::int32_t value);

    struct FileKind
    {
        std::string type;
        std::string extension;
        std::uint32_t projectFolder = 0;
    };
    /// The file the "Filename:" button opens for the item: images (69), sounding
    /// grids (708) and YWD files (720); false for other items.
    bool GetFileKind(FileKind& kind) const;
    /// Stores a chosen file as the item's file path; true when it changed.
    bool SetChosenFile(const std::string& path);
    /// Whether a button row may open its editor (not while the layout
    /// settings are locked; only rows 3, 24, 42, 43, 50 and 55).
    bool ButtonAllowed(int row) const;

private:
    std::uint32_t TypeFlags() const;
    bool HasValue() const;
    bool IsDisplay() const;
    bool IsGraphic() const;
    bool IsImage() const;
    bool IsLine() const;
    const CRynexItem* Parent() const;
    std::string ListText(int row) const;
    ReadResult ReadOperatorChoice(std::int32_t value);
    ReadResult ReadOperatorValue(const std::string& text);
    ReadResult ReadInheritance(int row, const std::string& text, std::int32_t value);

    EditorDocument m_document;
    CRynexItem* m_item;
    int m_hostedPage;
};
