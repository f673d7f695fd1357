#pragma once
// The desktop of an interactive export run through Qt: the clipboard, a
// Yes/No question over the progress window, and the desktop's file
// handlers for "explore" (a folder) and "open" (a file).
#include "programs/export/engine/RunDesktop.h"

class QWidget;

class DesktopServices : public IRunDesktop {
 public:
  // `parent` (borrowed, may be null) owns the question.
  explicit DesktopServices(QWidget* parent = nullptr) : m_parent(parent) {}
  void SetParent(QWidget* parent) { m_parent = parent; }

  void SetClipboardText(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  void ShellExecute(const std::string& verb, const std::string& path) override;

 private:
  QWidget* m_parent;
};
