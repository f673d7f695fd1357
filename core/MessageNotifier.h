#pragma once
// Library code that would show a message box goes through here: a program
// with a user interface installs a handler that shows a dialog on its GUI
// thread; without one the message becomes a line on the standard error.

#include <functional>
#include <string>

namespace Kve
{

/// Message-box types of the original platform (icons and buttons add up).
enum MessageBoxType : int
{
    kMbOk = 0,
    kMbOkCancel = 0x1,
    kMbYesNoCancel = 0x3,
    kMbYesNo = 0x4,
    kMbIconError = 0x10,
    kMbIconQuestion = 0x20,
    kMbIconWarning = 0x30,
    kMbIconInformation = 0x40,
    kMbDefButton2 = 0x100,
    kMbDefButton3 = 0x200,
};

/// Buttons a message box answers with.
enum MessageBoxResult : int
{
    kIdOk = 1,
    kIdCancel = 2,
    kIdYes = 6,
    kIdNo = 7,
};

/// Shows `text` under `caption`; returns the button pressed (1: OK).
using MessageHandler = std::function<int(const std::string& text, const std::string& caption, int type)>;

/// Installs the handler (an empty one restores the standard-error line);
/// returns the previous one.
MessageHandler SetMessageHandler(MessageHandler handler);

/// The answer of a box of `type` that nobody answers: OK, or the default
/// button of a Yes/No or Yes/No/Cancel box.
int DefaultMessageAnswer(int type);

/// Without a handler the message goes to the standard error and the answer
/// is the box's default button (OK, or Yes/No/Cancel as `type` chooses).
int ShowMessage(const std::string& text, const std::string& caption, int type);

} // namespace Kve
