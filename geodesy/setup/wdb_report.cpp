/*
 * Joins prefix and text without a separator, so callers put the colon into the text, and hands the
 * line to Klog.
 */
#include "geodesy/setup/wdb_report.h"

#include "core/Klog.h"

namespace Kve::geo2::db
{

void report(const std::string& prefix, const std::string& text)
{
    Klog::WriteLine(0, Klog::Warning, prefix + text);
}

void notice(const std::string& prefix, const std::string& text)
{
    Klog::WriteLine(0, Klog::Info, prefix + text);
}

} // namespace Kve::geo2::db
