#include "layout/LayoutNotifier.h"

#include <iostream>
#include <mutex>

namespace
{
std::mutex& NotifierMutex()
{
    static std::mutex mutex;
    return mutex;
}
LayoutNotifierFunction& Handler()
{
    static LayoutNotifierFunction handler;
    return handler;
}
} // namespace

LayoutNotifierFunction SetLayoutNotifier(LayoutNotifierFunction handler)
{
    std::lock_guard lock(NotifierMutex());
    LayoutNotifierFunction previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

void NotifyLayoutProblem(const std::string& message)
{
    LayoutNotifierFunction handler;
    {
        std::lock_guard lock(NotifierMutex());
        handler = Handler();
    }
    if (handler)
        handler(message);
    else
        std::cerr << "layout: " << message << '\n';
}
