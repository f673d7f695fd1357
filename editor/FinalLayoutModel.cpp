#include "editor/FinalLayoutModel.h"

#include "editor/FinalLayoutCells.h"
#include "editor/EditorSettings.h"
#include "grids/GridCodec.h"
#include "layout/CGridMap.h"
#include "layout/ChoiceLists.h"
#include "layout/CRynexGeoFormat.h"
#include "layout/CRynexNrFormat.h"
#include "layout/CRynexTextFormat.h"
#include "layout/CRynexTimeFormat.h"
#include "layout/CRynexTranslator.h"
#include "layout/CRynexXml.h"
#include "layout/ItemCatalogue.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace
{

constexpr std::int32_t FontFromDisplay = 0x1;
constexpr std::int32_t FontFromParent = 0x2;
constexpr std::int32_t FontOwn = 0x4;

std::string Format(const char* mask, int number)
{
    char text[32];
    std::snprintf(text, sizeof text, mask, number);
    return text;
}

std::string HeightReferenceName(std::uint32_t flags, const std::array<std::string, 3>& datumNames)
{
    if ((flags & 0x1E2) == 0)
        return datumNames[0];
    if (flags & 0x2)
        return datumNames[1];
    if (flags & 0x20)
        return datumNames[2];
    if (flags & 0x40)
        return "Actual Water Level ";
    if (flags & 0x80)
        return "Mean Water Level ";
    return "Geoid Model Level ";
}

std::string HeadingReferenceName(std::uint32_t flags)
{
    if (flags & 0x400)
        return "COG";
    if (flags & 0x800)
        return "Hdg+MRU";
    if (flags & 0x1000)
        return "Line";
    if (flags & 0x2000)
        return "Fixed";
    return "Hdg";
}

std::string TimeReferenceText(const CRynexTimeFormat& time, std::uint32_t typeFlags)
{
    if (typeFlags & ItemFlag::Duration)
        return "time span ";
    if ((time.flags & CRynexTimeFormat::FlagLocal) || time.zone == CRynexTimeFormat::kZoneLocal)
        return "local ";
    if (time.zone == 0)
        return "UTC ";
    return time.zone == CRynexTimeFormat::kZoneGps ? "GPS " : "zone ";
}

void FillDisplayModeChoices(EditorChoices& choices)
{
    choices.Clear();
    for (int mode = 0; mode <= 6; ++mode)
        choices.Add(GetViewTypeName(mode, false), mode);
}

} // namespace

std::int32_t ColumnBit(int kind)
{
    if (kind >= ColumnSource && kind <= ColumnTranslation)
        return 1 << (kind - 1);
    if (kind >= ColumnDisplay && kind <= ColumnColor)
        return 1 << kind;
    return 0;
}

const char* ColumnTitle(int kind)
{
    static const char* const titles[] = {"",        "Item", "Source", "Format", "Properties", "Unit", "Operator",
                                         "Translation", "Display", "Row", "Column", "Font", "Size", "Color"};
    return kind >= 0 && kind < FinalLayoutColumnCount ? titles[kind] : "";
}

std::vector<int> BuildColumnList(int layoutKind, std::int32_t columnMask)
{
    std::vector<int> columns = {ColumnIndex, ColumnItem};
    if (layoutKind == LayoutKindController)
    {
        columns.push_back(ColumnSource);
        return columns;
    }
    for (int kind = ColumnSource; kind <= ColumnTranslation; ++kind)
        if (columnMask & ColumnBit(kind))
            columns.push_back(kind);
    if (layoutKind == LayoutKindDisplay)
        for (int kind = ColumnDisplay; kind <= ColumnColor; ++kind)
            if (columnMask & ColumnBit(kind))
                columns.push_back(kind);
    return columns;
}

std::string GetFormatDescription(const CRynexProperty& property)
{
    std::string name;
    bool userDefined = false;
    if (property.nrFormat)
    {
        name = GetNrFormatTypeName(property.nrFormat->type, false);
        userDefined = property.nrFormat->type == 7;
    }
    else if (property.geoFormat)
    {
        name = GetGeoFormatTypeName(property.geoFormat->type, false);
        userDefined = property.geoFormat->type == 8;
    }
    else if (property.timeFormat)
    {
        name = GetTimeFormatTypeName(property.timeFormat->type, false);
        userDefined = property.timeFormat->type == 15;
    }
    else if (property.textFormat)
    {
        name = GetTextFormatTypeName(property.textFormat->type, false);
        userDefined = property.textFormat->type == 2;
    }
    if (userDefined)
        name += " \"" + property.GetFormatSpecifier() + "\"";
    return name;
}

std::string GetPropertiesSummary(const CRynexItem& item, const CRynexItem* parent,
                                 const std::array<std::string, 3>& datumNames)
{
    const std::uint32_t f = GetItemTypeFlags(item.itemId);
    if (f & ItemFlag::Comment)
        return {};
    const std::uint32_t flags = item.property.flags;
    const std::uint32_t parentFlags = parent ? parent->property.flags : 0;
    const int id = item.itemId;
    std::string text;
    if (f & ItemFlag::GridLayer)
        text += GetGridValueTypeName(item.property.attribute);
    else if (f & ItemFlag::Parameter)
        text += GetItemParameterName(id, item.property.parameter, true);
    if ((flags | parentFlags) & 0x8)
        text += "CmO ";
    if (f & ItemFlag::Datum)
        text += HeightReferenceName(flags, datumNames);
    if ((flags | parentFlags) & 0x1)
        text += "Deskew ";
    if (f & ItemFlag::Reference)
    {
        text += GetItemOptionText(id, (flags & 0x4) ? 1 : 0, false);
        if (!((id >= 115 && id <= 124) || (id >= 127 && id <= 137)))
            text += " ";
    }
    if (f & ItemFlag::Range)
        text += (flags & 0x200) ? "3D " : "2D ";
    if (flags & 0x10)
        text += "RotXYZ ";
    if (id >= 401 && id <= 404 && parent)
        text += HeadingReferenceName(parent->property.flags) + " ";
    if (item.property.timeFormat)
        text += TimeReferenceText(*item.property.timeFormat, f);
    return text;
}

std::string GetOperatorList(const CRynex& layout, const CRynexItem& item)
{
    std::string text;
    if (!item.property.nrFormat)
        return text;
    for (const auto& op : item.property.nrFormat->operators)
    {
        if (op.HasOperandItem())
        {
            text += GetOperatorTypeName(op.type, true);
            for (int i = 0; i < layout.GetItemCount(); ++i)
            {
                const CRynexItem* candidate = layout.GetItem(i);
                const CRynexItem* found = candidate->uid == op.operandItem ? candidate : nullptr;
                for (const auto& sub : candidate->subItems)
                    if (sub->uid == op.operandItem)
                        found = sub.get();
                if (found)
                {
                    char label[200];
                    std::snprintf(label, sizeof label, "[%3d - %s]", found->order, found->GetName().c_str());
                    text += label;
                    break;
                }
            }
        }
        else
            text += op.Describe(false, false);
        text += " ";
    }
    return text;
}

FinalLayoutModel::FinalLayoutModel(EditorDocument document) : m_document(document)
{
    // A non-display layout showing display columns only falls back to the
    // general ones.
    std::int32_t& mask = ColumnMask();
    if (!IsDisplayLayout() && (mask & DisplayColumnsMask) && !(mask & GeneralColumnsMask))
        mask = GeneralColumnsMask;
    Rebuild();
}

std::int32_t& FinalLayoutModel::ColumnMask()
{
    static std::int32_t fallback = GeneralColumnsMask;
    return m_document.settings ? m_document.settings->columnMask : fallback;
}

bool FinalLayoutModel::IsDisplayLayout() const
{
    return m_document.Kind() == LayoutKindDisplay;
}

bool FinalLayoutModel::UsesRgb() const
{
    return (m_document.layout->header.display.flags & CQDisplay::FlagRgb) != 0;
}

void FinalLayoutModel::Rebuild()
{
    CRynexXml& layout = *m_document.layout;
    const std::int32_t modified = layout.header.modified;
    m_rows.clear();
    layout.CollectOutputItems(m_rows);
    if (IsDisplayLayout())
        for (CRynexItem* item : m_rows)
            if (!item->property.viewProperty)
            {
                item->property.viewProperty = std::make_unique<CRynexViewProperty>();
                item->property.viewProperty->viewFlags = ParentOf(*item) ? 0x222 : 0x111;
            }
    layout.header.modified = modified;
    m_columns = BuildColumnList(m_document.Kind(), ColumnMask());
}

std::string FinalLayoutModel::Caption() const
{
    return Format("Final Layout (%d items)", static_cast<int>(m_rows.size()));
}

CRynexItem* FinalLayoutModel::ParentOf(const CRynexItem& item) const
{
    if (item.parentIndex < 0)
        return nullptr;
    return m_document.layout->GetItem(item.parentIndex);
}

std::string FinalLayoutModel::CellText(int row, int kind) const
{
    const CRynexItem& item = *m_rows.at(static_cast<std::size_t>(row));
    const std::uint32_t f = GetItemTypeFlags(item.itemId);
    const CRynexViewProperty* view = item.property.viewProperty.get();
    switch (kind)
    {
    case ColumnIndex:
        return Format("%2d", row + 1);
    case ColumnItem:
        return item.GetName();
    case ColumnSource:
        if (f & ItemFlag::Comment)
        {
            if (!item.property.textFormat)
                return {};
            return item.property.textFormat->type == 1 ? item.GetValueText() : item.GetIdListText();
        }
        if (f & ItemFlag::Background)
            return view && view->graphicType == 0
                       ? std::filesystem::path(item.property.fileName).filename().string()
                       : std::string();
        if (const CRynexItem* parent = ParentOf(item))
            return GetItemSourceText(m_document.Sources(), *parent);
        return {};
    case ColumnFormat:
        if (f & ItemFlag::Background)
        {
            if (!view)
                return {};
            return view->graphicType == 1 ? GetGridLineStyleName(view->lineType) + " Line" : "Image";
        }
        return GetFormatDescription(item.property);
    case ColumnProperties:
        return GetPropertiesSummary(item, ParentOf(item), m_document.datumNames);
    case ColumnUnit:
        if (f & (ItemFlag::LengthUnit | ItemFlag::SpeedUnit | ItemFlag::AngleUnit | ItemFlag::RateUnit))
            return GetUnitAbbreviation(item.property.unitType);
        return {};
    case ColumnOperator:
        return GetOperatorList(*m_document.layout, item);
    case ColumnTranslation:
        if (item.property.HasTranslatorRules())
            return item.property.translator->Describe();
        return item.GetNoDataText().empty() ? std::string() : "[" + item.GetNoDataText() + "]";
    default:
        break;
    }
    if (!view)
        return {};
    switch (kind)
    {
    case ColumnDisplay:
        return GetViewTypeName(view->viewType, false);
    case ColumnRow:
        return std::to_string(view->row);
    case ColumnColumn:
        return std::to_string(view->column);
    case ColumnFont:
        if (view->viewFlags & FontOwn)
            return view->fontName;
        return (view->viewFlags & FontFromParent) ? "[From Parent]" : "[From Display]";
    case ColumnSize:
        return FontSizeCellText(view->viewFlags, view->fontSize);
    case ColumnColor:
    {
        const std::int32_t code = UsesRgb() ? view->fontRgb : view->fontS52;
        if (code == -1)
            return "[From Display]";
        if (code == -2)
            return "[From Parent]";
        if (UsesRgb())
        {
            char text[32];
            std::snprintf(text, sizeof text, "RGB(%d,%d,%d)", code & 0xFF, (code >> 8) & 0xFF, (code >> 16) & 0xFF);
            return text;
        }
        return GetPaletteColorName(code);
    }
    default:
        return {};
    }
}

bool FinalLayoutModel::CellIsRed(int row, int kind) const
{
    return kind == ColumnSource && CellText(row, kind).find("[unknown]") != std::string::npos;
}

bool FinalLayoutModel::CellEditable(int row, int kind) const
{
    if (m_document.IsLocked())
        return false;
    const CRynexItem& item = *m_rows.at(static_cast<std::size_t>(row));
    const std::uint32_t f = GetItemTypeFlags(item.itemId);
    switch (kind)
    {
    case ColumnSource:
        return (f & ItemFlag::Comment) != 0;
    case ColumnFormat:
        return (f & ItemFlag::Background) == 0;
    case ColumnDisplay:
    case ColumnRow:
    case ColumnColumn:
    case ColumnFont:
    case ColumnSize:
    case ColumnColor:
        return item.property.viewProperty != nullptr;
    default:
        return false;
    }
}

bool FinalLayoutModel::CellChoices(int row, int kind, EditorChoices& choices) const
{
    const CRynexItem& item = *m_rows.at(static_cast<std::size_t>(row));
    choices.Clear();
    switch (kind)
    {
    case ColumnFormat:
    {
        if (GetItemTypeFlags(item.itemId) & ItemFlag::Background)
            return false;
        std::vector<std::uint32_t> values;
        item.property.GetFormatTypeChoices(choices.names, values, item.itemId);
        choices.values.assign(values.begin(), values.end());
        return true;
    }
    case ColumnDisplay:
        if (IsDisplayLayout())
            FillDisplayModeChoices(choices);
        return true;
    case ColumnFont:
        if (IsDisplayLayout())
            FillFontNameChoices(m_document.Sources(), &item, choices);
        return true;
    case ColumnColor:
        if (GetItemTypeFlags(item.itemId) & ItemFlag::SubItem)
            choices.Add("[From Parent]", -2);
        choices.Add("[From Display]", -1);
        if (!UsesRgb())
            for (int index = 0; index < 24; ++index)
                choices.Add(GetPaletteColorName(index), index);
        return true;
    default:
        return false;
    }
}

FinalLayoutModel::WriteResult FinalLayoutModel::WriteCell(int row, int kind, const std::string& text, std::int32_t value)
{
    WriteResult result;
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || !CellEditable(row, kind))
        return result;
    CRynexItem& item = *m_rows[static_cast<std::size_t>(row)];
    CRynexViewProperty* view = item.property.viewProperty.get();
    const bool fitColumns = !m_document.settings || m_document.settings->fitLayoutColumns != 0;
    switch (kind)
    {
    case ColumnSource:
        if (!item.property.textFormat)
            break;
        if (item.property.textFormat->type == 1)
        {
            if ((result.changed = text != item.GetValueText()))
                item.SetValueText(text);
        }
        else
        {
            std::string upper = text;
            std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
            if ((result.changed = upper != item.GetIdListText()))
                item.SetIdListText(upper);
        }
        break;
    case ColumnFormat:
        if ((result.changed = value != item.property.GetFormatType()))
        {
            item.property.SetSubMode(value);
            result.rebuild = true;
        }
        break;
    case ColumnDisplay:
        if ((result.changed = value != view->viewType))
        {
            view->viewType = value >= 0 && value <= 6 ? value : 5;
            result.rebuild = !fitColumns;
        }
        break;
    case ColumnRow:
    case ColumnColumn:
    {
        std::int32_t& stored = kind == ColumnRow ? view->row : view->column;
        const std::int32_t typed = ReadRowOrColumn(text);
        if ((result.changed = typed != stored))
            stored = typed;
        break;
    }
    case ColumnFont:
    {
        const std::int32_t flags = view->viewFlags;
        const std::string name = view->fontName;
        view->viewFlags &= ~(FontFromDisplay | FontFromParent | FontOwn);
        if (text == "[From Display]")
            view->viewFlags |= FontFromDisplay;
        else if (text == "[From Parent]")
            view->viewFlags |= FontFromParent;
        else if (value >= 0)
        {
            view->viewFlags |= FontOwn;
            view->fontName = text;
        }
        result.changed = flags != view->viewFlags || name != view->fontName;
        result.rebuild = result.changed && !fitColumns;
        break;
    }
    case ColumnSize:
        result.changed = ApplyFontSize(ParseFontSizeText(text, ParentOf(item) != nullptr), view->viewFlags, view->fontSize);
        result.rebuild = result.changed;
        break;
    case ColumnColor:
    {
        std::int32_t& stored = UsesRgb() ? view->fontRgb : view->fontS52;
        if ((result.changed = value != stored))
            stored = value;
        break;
    }
    default:
        break;
    }
    if (result.changed)
        m_document.MarkModified();
    if (result.rebuild)
        Rebuild();
    return result;
}

bool FinalLayoutModel::MoveUp(int row)
{
    if (m_document.IsLocked() || row < 1 || row >= static_cast<int>(m_rows.size()))
        return false;
    // The list numbers the positions 1 to n, so the two rows always trade
    // places, whether or not their items share a list.
    m_document.layout->SwapItems(*m_rows[static_cast<std::size_t>(row)], *m_rows[static_cast<std::size_t>(row - 1)]);
    m_document.MarkModified();
    Rebuild();
    return true;
}

bool FinalLayoutModel::MoveDown(int row)
{
    if (row < 0 || row + 1 >= static_cast<int>(m_rows.size()))
        return false;
    return MoveUp(row + 1);
}

int FinalLayoutModel::RemoveRows(const std::vector<int>& rows)
{
    std::vector<CRynexItem*> doomed;
    for (const int row : rows)
        if (row >= 0 && row < static_cast<int>(m_rows.size()))
            doomed.push_back(m_rows[static_cast<std::size_t>(row)]);
    for (CRynexItem* item : doomed)
        m_document.layout->RemoveItem(item);
    if (!doomed.empty())
        m_document.MarkModified();
    Rebuild();
    const int former = rows.empty() ? 0 : *std::min_element(rows.begin(), rows.end());
    return std::min(former, static_cast<int>(m_rows.size()) - 1);
}

void FinalLayoutModel::ToggleColumn(int kind)
{
    ColumnMask() ^= ColumnBit(kind);
    Rebuild();
}

void FinalLayoutModel::ShowAllGeneralColumns()
{
    ColumnMask() = (ColumnMask() | GeneralColumnsMask) & ~DisplayColumnsMask;
    Rebuild();
}

void FinalLayoutModel::ShowAllDisplayColumns()
{
    ColumnMask() = (ColumnMask() & ~GeneralColumnsMask) | DisplayColumnsMask;
    Rebuild();
}

FinalLayoutModel::States FinalLayoutModel::GetStates(bool anyRowSelected, int singleRow) const
{
    States states;
    const bool editable = !m_document.IsLocked();
    const int count = static_cast<int>(m_rows.size());
    states.remove = editable && anyRowSelected;
    states.up = editable && singleRow >= 1 && singleRow <= count - 1;
    states.down = editable && singleRow >= 0 && singleRow <= count - 2;
    states.properties = singleRow >= 0 && singleRow < count;
    return states;
}
