#include "cad/BfzFileKind.h"

std::string GetBfzFileKindExtension(std::int32_t kind)
{
    switch (kind)
    {
    case 1: return "bfzline";
    case 2: return "bfzback";
    case 4: return "bfzdes";
    case 8: return "bfzanno";
    case 16: return "bfzvom";
    case 32: return "vyxhom";
    case 64: return "bfzarea";
    case 128: return "bfzcont";
    default: return "bfz";
    }
}
