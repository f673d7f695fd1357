#include "layout/CRynexXmlShared.h"

#include "layout/LayoutText.h"

namespace LayoutXml
{

std::string FileNameOf(const std::string& path)
{
    const std::size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

std::string LocalPath(std::string path)
{
    ReplaceAll(path, "\\", "/");
    return path;
}

} // namespace LayoutXml
