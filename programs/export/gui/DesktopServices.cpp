#include "programs/export/gui/DesktopServices.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

void DesktopServices::SetClipboardText(const std::string& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(QString::fromStdString(text));
}

bool DesktopServices::AskYesNo(const std::string& text) {
  // The question's line breaks are carriage returns.
  QString question = QString::fromStdString(text);
  question.replace('\r', '\n');
  return QMessageBox::question(m_parent, QApplication::applicationName(), question,
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void DesktopServices::ShellExecute(const std::string& verb, const std::string& path) {
  // Both verbs hand the path to the desktop's handler for its kind: the
  // file manager for a folder, the associated program for a file.
  if (verb == "explore" || verb == "open") QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}
