#pragma once
// What the generator dialogs share around their grids: the Help button
// (id 57670) that opens the dialog's help topic and the dialog's own
// window icon.

class QDialog;
class QDialogButtonBox;

/// Adds "Help" to `buttons` and sets the window icon of resource `iconId`;
/// the help topic is the one of dialog resource `dialogId`.
void AddGeneratorHelpAndIcon(QDialog& dialog, QDialogButtonBox& buttons, int dialogId, int iconId);
