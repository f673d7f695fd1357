#include "programs/export/gui/WizardRunControl.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <vector>

#include "core/MessageNotifier.h"
#include "programs/export/engine/CTarnikApp.h"

WizardRunControl::WizardRunControl(CTarnikApp& app) : m_app(app), m_signal([this] { End(); }) {
  m_app.SetStopQuestion(&WizardRunControl::AskStop, this);
}

WizardRunControl::~WizardRunControl() { m_app.SetStopQuestion(nullptr, nullptr); }

bool WizardRunControl::Ending() const { return m_app.EndRequested(); }

bool WizardRunControl::AskStop(void* context) {
  auto* control = static_cast<WizardRunControl*>(context);
  if (control->Ending()) return true;
  const int answer = Kve::ShowMessage(kStopQuestion, QApplication::applicationName().toStdString(), kStopQuestionType);
  // An end requested while the question was open closed it: stop anyway.
  return answer == Kve::kIdOk || control->Ending();
}

void WizardRunControl::End() {
  m_app.RequestEnd();
  // The wizard, a question or the progress window: each modal loop returns,
  // the innermost first as the stack unwinds.
  std::vector<QPointer<QDialog>> open;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible()) open.emplace_back(dialog);
  for (const QPointer<QDialog>& dialog : open)
    if (dialog) dialog->reject();
}
