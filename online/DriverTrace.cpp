/*
 * One mutex covers both delivering a text and replacing the sink, so a replacement waits until a
 * running delivery ends.
 */
#include "online/DriverTrace.h"

#include "core/StringUtilities.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace
{
std::mutex& SinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

DriverTraceSink& Sink()
{
    // Built on first use, so tracing works even during static initialization.
    static DriverTraceSink sink;
    return sink;
}
} // namespace

void DriverTrace(const char* format, ...)
{
    // Held while the sink runs; the mutex is not recursive, so a sink must not trace or replace
    // the sink itself.
    std::lock_guard<std::mutex> lock(SinkMutex());
    if (!Sink() || !format)
        return;
    va_list arguments;
    va_start(arguments, format);
    const std::string text = Kve::vformat_string(format, arguments);
    va_end(arguments);
    Sink()(text);
}

DriverTraceSink SetDriverTraceSink(DriverTraceSink sink)
{
    std::lock_guard<std::mutex> lock(SinkMutex());
    DriverTraceSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}
