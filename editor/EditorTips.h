#pragma once
// Whether the editor's help tips are on, for a dialog opened from it.

class QWidget;

/// The option of the editor that `parent` is; without one, the option as
/// stored.
bool EditorTipsShown(const QWidget* parent);
