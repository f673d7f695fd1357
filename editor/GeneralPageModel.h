#pragma once
// The general layout page's model: the information grid (purpose, lock,
// version, name, information, template database) and the mode grid (the
// purpose's output settings and its trigger), which rows show, what they
// show and offer, and how an edit is written back into the layout header.

#include "editor/ColourCells.h"
#include "editor/EditorChoiceLists.h"
#include "editor/EditorDocument.h"

#include <cstdint>

class CQOutput;
#include <string>

/// "[None]", control names, "SPACE", "COMMA", " %c", "ASCII %d".
std::string DelimiterName(int code);

constexpr int InfoRowCount = 8;
constexpr int ModeBaseRowCount = 34;

class GeneralPageModel
{
public:
    /// `fixedKind`: the request's kind (-1 free editing); `templateDatabase`
    /// the path of the loaded template database.
    GeneralPageModel(EditorDocument document, int fixedKind, std::string templateDatabase,
                     std::string projectDatabaseFolder);

    /// "%s specific settings".
    std::string ModeCaption() const;

    // Information grid.
    std::string InfoLabel(int row) const;
    bool InfoVisible(int row) const { return row != 1 && row != 7; }
    bool InfoReadOnly(int row) const;
    std::string InfoText(int row) const;
    bool InfoRed(int row) const;
    void InfoChoices(int row, EditorChoices& choices) const;
    /// True when the layout changed; `purposeChanged` tells the dialog to
    /// take the new purpose.
    bool ReadInfo(int row, const std::string& text, bool& purposeChanged);

    // Mode grid.
    int ModeRowCount() const;
    std::string ModeLabel(int row) const;
    bool ModeVisible(int row) const;
    bool ModeReadOnly(int row) const;
    std::string ModeText(int row) const;
    bool ModeRed(int row) const;
    bool ModeGrey(int row) const;
    void ModeChoices(int row, EditorChoices& choices) const;
    struct ReadResult
    {
        bool changed = false;
        bool rebuild = false;
        /// The typed text is not a number: the value stays, the page says why.
        bool refused = false;
    };
    ReadResult ReadMode(int row, const std::string& text);
    /// The colour cell of a mode row: a Display layout's background and
    /// font colours (17, 21 palette; 18, 22 RGB), an Export layout's pen
    /// colour (14 palette, 15 RGB). Mode None for other rows.
    ColourCellSpec ModeColourCell(int row) const;
    ReadResult ReadModeColour(int row, std::int32_t value);
    /// Whether the sheet of a button row (4 delimiter, 7 file name, 9
    /// events) may open under the layout's lock bits.
    bool SheetAllowed(int sheetKind) const;
    bool AdvancedDelimiter() const { return m_advancedDelimiter; }

private:
    CQOutput& Output() const;
    int Purpose() const;
    int TriggerMode() const;
    /// The unit the update rate row shows after its number.
    std::string RateUnit() const;
    std::int32_t ModeValue(int row) const;
    std::string ListText(int row, std::int32_t value) const;
    int SlotOfRow(int row) const;

    EditorDocument m_document;
    int m_fixedKind;
    std::string m_templateDatabase;
    std::string m_projectDatabaseFolder;
    bool m_advancedDelimiter = false;
};
