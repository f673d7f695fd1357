/*
 * Plays the application's beep unless a handler is installed; setting one hands back the previous,
 * so a caller can restore it.
 */
#include "editor/EditorBeep.h"

#include <QApplication>

namespace
{
std::function<void()>& BeepHandler()
{
    static std::function<void()> handler;
    return handler;
}
} // namespace

void EditorBeep()
{
    if (BeepHandler())
        BeepHandler()();
    else
        QApplication::beep();
}

std::function<void()> SetEditorBeepHandler(std::function<void()> handler)
{
    return std::exchange(BeepHandler(), std::move(handler));
}
