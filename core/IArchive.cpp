/*
 * Builds the full message once, in the constructor, so the pointer from what() lasts as long as
 * the exception.
 */
#include "core/IArchive.h"

namespace Kve
{

IArchiveException::IArchiveException(std::int32_t code, const std::string& text)
    : m_code(code),
      m_message("Kve archive exception: " + text + " - code: \"" + std::to_string(code) + "\"")
{
}

void IArchive::ReportError(int code, const std::string& text)
{
    throw IArchiveException(code, text);
}

} // namespace Kve
