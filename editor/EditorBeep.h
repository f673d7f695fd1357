#pragma once
// The short beep (220 Hz, 100 ms) with which the editor's lists refuse a
// step. Tests install a handler to count them.

#include <functional>

void EditorBeep();
/// Installs `handler` (empty: the application's beep); returns the previous one.
std::function<void()> SetEditorBeepHandler(std::function<void()> handler);
