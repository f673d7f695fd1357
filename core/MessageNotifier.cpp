#include "core/MessageNotifier.h"

#include <cstdio>
#include <mutex>

namespace Kve
{
namespace
{

std::mutex g_mutex;
MessageHandler g_handler;

} // namespace

MessageHandler SetMessageHandler(MessageHandler handler)
{
    std::lock_guard lock(g_mutex);
    std::swap(g_handler, handler);
    return handler;
}

int ShowMessage(const std::string& text, const std::string& caption, int type)
{
    MessageHandler handler;
    {
        std::lock_guard lock(g_mutex);
        handler = g_handler;
    }
    if (handler)
        return handler(text, caption, type);
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return 1;
}

} // namespace Kve
