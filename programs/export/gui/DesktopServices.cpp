/*
 * Maps the engine's desktop requests to Qt's application-wide services, with the borrowed parent
 * as the only state. That parent owns the question, while the rectangle and the help pop-up go by
 * MainWindow(), which prefers whichever window is active. A missing window or a help topic that
 * cannot be addressed is answered with false.
 */
#include "programs/export/gui/DesktopServices.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>
#include <QWidget>

#include "programs/export/gui/HelpPopupWindow.h"

void DesktopServices::SetClipboardText(const std::string& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(QString::fromStdString(text));
}

bool DesktopServices::AskYesNo(const std::string& text) {
  // The question's line breaks are carriage returns.
  QString question = QString::fromStdString(text);
  question.replace('\r', '\n');
  // Only Yes gives true: closing the box with Escape counts as No.
  return QMessageBox::question(m_parent, QApplication::applicationName(), question,
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void DesktopServices::ShellExecute(const std::string& verb, const std::string& path) {
  // Both verbs hand the path to the desktop's handler for its kind: the
  // file manager for a folder, the associated program for a file.
  if (verb == "explore" || verb == "open") QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

QWidget* DesktopServices::MainWindow() const {
  QWidget* active = QApplication::activeWindow();
  return active ? active : m_parent;
}

bool DesktopServices::MainWindowRect(ScreenRect& rect) {
  const QWidget* window = MainWindow();
  if (!window) return false;
  // The frame includes the title bar and borders; without a window rect stays untouched.
  const QRect frame = window->frameGeometry();
  rect = {frame.left(), frame.top(), frame.width(), frame.height()};
  return true;
}

void DesktopServices::ShowHelpPopup(const HelpPopup& popup) { HelpPopupWindow::Show(popup, MainWindow()); }

bool DesktopServices::OpenHelp(const std::string& helpFile, std::uint32_t context) {
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(helpFile));
  if (context != 0) {
    // Context 1200 turns guide.htm into guide.htm#1200; a file of another kind gives false before
    // anything is opened.
    if (!url.path().endsWith(".htm", Qt::CaseInsensitive) && !url.path().endsWith(".html", Qt::CaseInsensitive))
      return false;
    url.setFragment(QString::number(context));
  }
  return QDesktopServices::openUrl(url);
}
