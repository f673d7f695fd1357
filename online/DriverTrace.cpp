#include "online/DriverTrace.h"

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
    static DriverTraceSink sink;
    return sink;
}
} // namespace

void DriverTrace(const char* format, ...)
{
    std::lock_guard<std::mutex> lock(SinkMutex());
    if (!Sink() || !format)
        return;
    va_list arguments;
    va_start(arguments, format);
    va_list measuring;
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    std::string text;
    if (length > 0)
    {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
        text.assign(buffer.data(), static_cast<std::size_t>(length));
    }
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
