#pragma once
// The desktop of an interactive export run through Qt: the clipboard, a
// Yes/No question over the progress window, and the desktop's file
// handlers for "explore" (a folder) and "open" (a file); and the program's
// help: pop-ups over the active window and the help file in the desktop's
// viewer.
#include "programs/export/engine/HelpPopup.h"
#include "programs/export/engine/RunDesktop.h"

class QWidget;

class DesktopServices : public IRunDesktop, public IHelpDesktop {
 public:
  // `parent` (borrowed, may be null) owns the question.
  explicit DesktopServices(QWidget* parent = nullptr) : m_parent(parent) {}
  void SetParent(QWidget* parent) { m_parent = parent; }

  void SetClipboardText(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  void ShellExecute(const std::string& verb, const std::string& path) override;

  // The active window, else the parent.
  bool MainWindowRect(ScreenRect& rect) override;
  void ShowHelpPopup(const HelpPopup& popup) override;
  // A topic is an anchor of an HTML help file; other help files open only
  // at their default topic.
  bool OpenHelp(const std::string& helpFile, std::uint32_t context) override;

 private:
  QWidget* MainWindow() const;

  QWidget* m_parent;
};
