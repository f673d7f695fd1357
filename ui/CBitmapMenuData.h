#pragma once
// One item of a bitmap menu as the menu draws it: text, picture, flags and
// command. The text is kept wide; the narrow forms use Windows-1252.

#include "ui/ImageList.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct CBitmapMenuData
{
    std::optional<QString> text;
    std::int32_t imageIndex = -1;
    std::int32_t bitmapId = -1; ///< 0: copied from a list or bitmap; -1: none
    std::uint32_t flags = 0;
    std::uint32_t command = 0; ///< a popup's handle for a popup item; 0 for a separator
    std::int32_t taken = 0;
    std::unique_ptr<CImageList> images;

    QString Text() const { return text.value_or(QString()); }
    void SetWideString(const QString& value) { text = value; }
    void SetAnsiString(const std::string& value);
    std::string GetAnsiString() const;
};
