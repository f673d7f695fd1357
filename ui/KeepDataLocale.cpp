/*
 * Resets two C locale categories and leaves the others untouched.
 */
#include "ui/KeepDataLocale.h"

#include <clocale>

namespace Kve
{

void KeepDataLocale()
{
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");
}

} // namespace Kve
