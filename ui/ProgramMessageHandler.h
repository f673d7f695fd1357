#pragma once
// A library that a program loads may carry a copy of the core of its own
// (a build with static libraries, BUILD_SHARED_LIBS=OFF, links one into the
// editor library), and that copy knows nothing of the handler the program
// installed. The program offers its messages on the application object,
// which both share; a library call forwards its copy's messages there for
// as long as it runs and leaves nothing behind.

#include "core/MessageNotifier.h"

#include <QVariant>

namespace Kve
{

/// Offers this copy's ShowMessage, and so whatever handler the program
/// installs, to the libraries the program calls, for as long as the object
/// lives. Make it once the QApplication exists.
class ProgramMessageOffer
{
public:
    ProgramMessageOffer();
    ~ProgramMessageOffer();
    ProgramMessageOffer(const ProgramMessageOffer&) = delete;
    ProgramMessageOffer& operator=(const ProgramMessageOffer&) = delete;

private:
    QVariant m_previous;
};

/// For one library call: when the program offers messages of another copy
/// of the core than this one, this copy's messages go there until the
/// object ends, and the handler before it comes back. Where the library
/// shares the program's core nothing is changed.
class ProgramMessageHandlerScope
{
public:
    ProgramMessageHandlerScope();
    ~ProgramMessageHandlerScope();
    ProgramMessageHandlerScope(const ProgramMessageHandlerScope&) = delete;
    ProgramMessageHandlerScope& operator=(const ProgramMessageHandlerScope&) = delete;

    /// True when this copy's messages go to the program's.
    bool Forwarding() const { return m_forwarding; }

private:
    bool m_forwarding = false;
    MessageHandler m_previous;
};

} // namespace Kve
