#pragma once

// The number format of a layout item, as the benchmarks build it.

#include "layout/CRynexNrFormat.h"

inline CRynexNrFormat BenchNumberFormat(int type, const char* mask, bool integer = false)
{
    CRynexNrFormat format;
    format.type = type;
    format.SetMask(mask);
    format.flags = integer ? CRynexNrFormat::FlagInteger : 0;
    return format;
}
