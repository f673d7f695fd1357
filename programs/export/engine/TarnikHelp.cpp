// The program's help: context help from the help file, and text pop-ups
// over the main window where there is no help file or for the notice of
// known issues.
#include "core/FileSystemUtilities.h"
#include "programs/export/engine/CTarnikApp.h"
#include "programs/export/engine/TarnikStrings.h"

bool CTarnikApp::ShowHelpPopup(int x, int y, int textId, const std::string& text) {
  const std::optional<HelpPopup> popup = MakeHelpPopup(x, y, textId, text);
  if (!popup || !m_helpDesktop) return false;
  m_helpDesktop->ShowHelpPopup(*popup);
  return true;
}

bool CTarnikApp::ShowOverMainWindow(int textId, const std::string& text) {
  ScreenRect window;
  if (!m_helpDesktop || !m_helpDesktop->MainWindowRect(window)) return false;
  int x = 0, y = 0;
  HelpPopupPoint(window, x, y);
  return ShowHelpPopup(x, y, textId, text);
}

bool CTarnikApp::ShowKnownIssues() { return ShowOverMainWindow(0, KnownIssuesNotice()); }

void CTarnikApp::WinHelp(std::uint32_t data, std::uint32_t /*command*/) {
  if (!m_helpDesktop) return;
  if (!helpFile.empty() && Kve::FileExists(helpFile.c_str())) {
    if (!m_helpDesktop->OpenHelp(helpFile, data)) m_helpDesktop->OpenHelp(helpFile, 0);
    return;
  }
  ShowOverMainWindow(TarnikText::ProgramTitle, std::string());
}
