/*
 * Sends each layout warning to both the log and standard error, and joins the warnings into one
 * text for display.
 */
#include "online/LayoutWarnings.h"

#include "core/ConsoleText.h"
#include "core/Klog.h"

#include <errno.h>

#include <cstdio>

namespace Kve::Online
{

void TellLayoutWarnings(const std::vector<std::string>& warnings)
{
    const char* program = program_invocation_short_name;
    for (const std::string& warning : warnings)
    {
        Klog::Write(Klog::Warning, "%s: %s", program, warning.c_str());
        // The log is off unless configured.
        std::fprintf(stderr, "%s: %s\n", program, Kve::ConsoleText(warning).c_str());
    }
    std::fflush(stderr);
}

std::string LayoutWarningsText(const std::vector<std::string>& warnings)
{
    std::string text;
    // The newline goes in front once text is non-empty, so "a" and "b" give two lines without a
    // trailing break.
    for (const std::string& warning : warnings) text += (text.empty() ? "" : "\n") + warning;
    return text;
}

} // namespace Kve::Online
