#include "core/FileText.h"

#include "core/AnsiText.h"

#include <algorithm>

namespace Kve
{

void ToFileText(std::string& text)
{
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        text = AnsiToUtf8(text);
}

} // namespace Kve
