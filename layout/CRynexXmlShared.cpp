#include "layout/CRynexXmlShared.h"

#include "layout/LayoutText.h"
#include "core/FileNameOf.h"

namespace LayoutXml
{

std::string FileNameOf(const std::string& path)
{
    return std::string(Kve::FileNameOf(path));
}

std::string LocalPath(std::string path)
{
    ReplaceAll(path, "\\", "/");
    return path;
}

} // namespace LayoutXml
