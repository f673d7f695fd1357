#pragma once
// The progress window of an export run: a thin Qt view of CDiaProgress
// with the log list, the two status texts and bars, the two end choices
// and the Cancel/Close button. Every update processes the pending Qt
// events, so the window repaints and Cancel can be pressed while the run
// works on the same thread.
#include <cstdint>
#include <memory>

#include "programs/export/engine/CDiaProgress.h"

class QApplication;
class QWidget;

class ProgressWindowView : public IProgressView {
 public:
  // Null when no display can be opened.
  static std::unique_ptr<ProgressWindowView> Create(int& argc, char** argv);
  // A view on an existing application (tests).
  ProgressWindowView();
  ~ProgressWindowView() override;

  void Update(const CDiaProgress& progress, Change change) override;
  void Pump(CDiaProgress& progress) override;
  void WaitForClose(CDiaProgress& progress) override;
  QWidget* Window() const;
  // The log list (tests).
  class ProgressLogList* LogList() const;

 private:
  struct Widgets;
  std::unique_ptr<QApplication> m_app;
  std::unique_ptr<Widgets> m_w;
  static constexpr std::int64_t kPumpIntervalMs = 20;

  CDiaProgress* m_progress = nullptr;
  bool m_closed = false;
  bool m_arranged = false;
  std::int64_t m_pumpedAt = -1;  // ms on the coarse clock; -1: pump at once
};
