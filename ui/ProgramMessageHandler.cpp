#include "ui/ProgramMessageHandler.h"

#include <QCoreApplication>

namespace Kve
{
namespace
{

constexpr const char* kOfferProperty = "kveProgramMessages";

// Plain types only: the two sides may be built apart.
using OfferedFunction = int (*)(const char* text, const char* caption, int type);

int ShowProgramMessage(const char* text, const char* caption, int type)
{
    return ShowMessage(text, caption, type);
}

OfferedFunction OfferedByProgram()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    bool ok = false;
    const auto address = app->property(kOfferProperty).toULongLong(&ok);
    return ok ? reinterpret_cast<OfferedFunction>(static_cast<quintptr>(address)) : nullptr;
}

} // namespace

ProgramMessageOffer::ProgramMessageOffer()
{
    if (QCoreApplication* app = QCoreApplication::instance())
    {
        m_previous = app->property(kOfferProperty);
        const OfferedFunction own = &ShowProgramMessage;
        app->setProperty(kOfferProperty, qulonglong(reinterpret_cast<quintptr>(own)));
    }
}

ProgramMessageOffer::~ProgramMessageOffer()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->setProperty(kOfferProperty, m_previous);
}

ProgramMessageHandlerScope::ProgramMessageHandlerScope()
{
    const OfferedFunction offered = OfferedByProgram();
    // The program's offer made by this very copy: the core is shared and
    // its handler is the program's already (forwarding would loop).
    if (!offered || offered == &ShowProgramMessage)
        return;
    m_forwarding = true;
    m_previous = SetMessageHandler([offered](const std::string& text, const std::string& caption, int type) {
        return offered(text.c_str(), caption.c_str(), type);
    });
}

ProgramMessageHandlerScope::~ProgramMessageHandlerScope()
{
    if (m_forwarding)
        SetMessageHandler(std::move(m_previous));
}

} // namespace Kve
