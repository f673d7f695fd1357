/*
 * Passes the kind on, as unsigned, to the extension lookup.
 */
#include "cad/BfzFileKind.h"

#include "cad/bfz/ProjectFileTypes.h"

std::string GetBfzFileKindExtension(std::int32_t kind)
{
    return Kve::cad::file_type_extension(static_cast<unsigned>(kind));
}
