/*
 * Carries narrow item texts into and out of QString by way of UTF-8.
 */
#include "ui/CBitmapMenuData.h"

#include "core/AnsiText.h"

void CBitmapMenuData::SetAnsiString(const std::string& value)
{
    text = QString::fromStdString(Kve::AnsiToUtf8(value));
}

std::string CBitmapMenuData::GetAnsiString() const
{
    return Kve::Utf8ToAnsi(Text().toStdString());
}
