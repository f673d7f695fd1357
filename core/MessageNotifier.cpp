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

int DefaultMessageAnswer(int type)
{
    // An OK/Cancel box nobody sees answers OK, as it always has: callers
    // without a user rely on it going ahead.
    const int defaultButton = (type >> 8) & 0xF;
    switch (type & 0xF)
    {
    case kMbYesNoCancel: return defaultButton == 1 ? kIdNo : defaultButton == 2 ? kIdCancel : kIdYes;
    case kMbYesNo: return defaultButton == 1 ? kIdNo : kIdYes;
    default: return kIdOk;
    }
}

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
    return DefaultMessageAnswer(type);
}

} // namespace Kve
