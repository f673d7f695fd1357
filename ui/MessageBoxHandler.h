#pragma once
// The message handler of the programs with a window: the library's messages
// and questions become Qt message boxes with the buttons, icon and default
// button their type asks for, shown on the GUI thread whichever thread asks.

#include "core/MessageNotifier.h"
#include "ui/ProgramMessageHandler.h"

#include <QMetaObject>

#include <optional>

class QMessageBox;
class QWidget;

namespace Kve
{

/// Builds the box for `type` (not shown); the caller owns it.
QMessageBox* MakeMessageBox(const std::string& text, const std::string& caption, int type, QWidget* parent);

/// The answer (kIdOk, kIdYes, ...) of the box's button `button` (a
/// QMessageBox::StandardButton); the box's default answer for anything else.
int MessageBoxAnswer(int button, int type);

/// Shows the box modally and returns the answer. From another thread than
/// the GUI thread the box is shown on the GUI thread and the caller waits;
/// once the application is quitting (or has none) it gets the default
/// answer at once instead, so a pending question never holds up the exit.
int ShowMessageBox(const std::string& text, const std::string& caption, int type);

/// From now on (the program is ending) every box gets its default answer
/// at once, as once the application quits.
void AnswerBoxesByDefault();

/// Installs ShowMessageBox as the process's message handler for as long as
/// the object lives and puts back the previous one afterwards. Install it
/// once the QApplication exists. With `keepInstalled` a handler already
/// there stays (a library called by a program uses the program's);
/// without it the handler is also offered to the libraries the program
/// calls (ProgramMessageOffer).
class MessageBoxHandlerScope
{
public:
    explicit MessageBoxHandlerScope(bool keepInstalled = false);
    ~MessageBoxHandlerScope();
    MessageBoxHandlerScope(const MessageBoxHandlerScope&) = delete;
    MessageBoxHandlerScope& operator=(const MessageBoxHandlerScope&) = delete;

private:
    QMetaObject::Connection m_quitWatch;
    MessageHandler m_previous;
    std::optional<ProgramMessageOffer> m_offer;
};

} // namespace Kve
