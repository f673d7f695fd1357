#pragma once
// Comment texts given by their character codes, which the composers of
// records write as they are: not recoded to the file's text, and a line
// break without a delimiter beside it.
#include "layout/CRynexItem.h"
#include "layout/CRynexProperty.h"
#include "layout/CRynexTextFormat.h"
#include "layout/ItemCatalogue.h"

/// Whether `item` is a comment whose text format is `type`. The format is
/// tested first: most items have none, and the catalogue look-up would run
/// for every item of every record.
inline bool IsCommentOfTextFormat(const CRynexItem& item, std::int32_t type)
{
    return item.property.textFormat && item.property.textFormat->type == type &&
           (GetItemTypeFlags(item.itemId) & ItemFlag::Comment) != 0;
}

/// A comment that breaks the line: no delimiter goes beside it.
inline bool IsLineBreakText(const CRynexItem& item)
{
    return IsCommentOfTextFormat(item, CRynexTextFormat::TypeNewLine);
}

/// A comment given by its character codes (binary or a line break): bytes
/// that stay as they are in a file or datagram.
inline bool IsCodedText(const CRynexItem& item)
{
    return IsCommentOfTextFormat(item, CRynexTextFormat::TypeBinary) || IsLineBreakText(item);
}

/// Whether the composers write the item's text as it stands: a coded text,
/// or a path already in the file's UTF-8.
inline bool IsTextKeptAsItStands(const CRynexItem& item)
{
    return (item.flags & CRynexItem::FlagDiskText) != 0 || IsCodedText(item);
}
