/*
 * Keeps the state of a run's progress and passes its changes to the attached views. The setters
 * for list, texts and bars return false and change nothing when their feature bit is absent;
 * otherwise they store the value and call Notify. The run learns of a cancel by polling
 * CheckCancel, and Restart makes the same object ready for the next run.
 */
#include "programs/export/engine/CDiaProgress.h"

#include <cstdio>

double ProgressPercent(double total, double done) {
  if (total == 0) return done == 0 ? 100.0 : 0.0;
  return done / total * 100.0;
}

std::string ProgressPercentText(double percent) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0lf %%", percent);
  return text;
}

CDiaProgress::CDiaProgress(std::uint32_t features, std::string title)
    : m_features(features), m_title(std::move(title)) {}

void CDiaProgress::Notify(IProgressView::Change change) {
  // Every view is updated before the first one is pumped, so input handled in Pump meets views
  // that all show the new state.
  for (IProgressView* v : m_views) v->Update(*this, change);
  for (IProgressView* v : m_views) v->Pump(*this);
}

void CDiaProgress::Restart() {
  // The list is emptied in place, not replaced: a view that holds SharedLines sees it become empty
  // too.
  m_lines->clear();
  m_upperText = "Item 1";
  m_lowerText = "Item 2";
  m_upper = Bar();
  m_lower = Bar();
  m_button = "Cancel";
  m_cancel.store(m_ended.load());
  m_closing = false;
  m_keptLine = -1;
}

bool CDiaProgress::Open() {
  Notify(IProgressView::Title);
  return true;
}

bool CDiaProgress::SetTitle(const std::string& text) {
  m_title = text;
  Notify(IProgressView::Title);
  return true;
}

bool CDiaProgress::AddLine(std::string_view text) {
  if (!(m_features & FeatureList)) return false;
  m_lines->push_back(text);
  Notify(IProgressView::Line);
  return true;
}

void CDiaProgress::KeepLastLineInView() {
  if (m_keptLine < 0 && !m_lines->empty()) m_keptLine = static_cast<std::ptrdiff_t>(m_lines->size()) - 1;
}

bool CDiaProgress::SetUpperText(const std::string& text) {
  if (!(m_features & FeatureUpperText)) return false;
  m_upperText = text;
  Notify(IProgressView::UpperText);
  return true;
}

bool CDiaProgress::SetLowerText(const std::string& text) {
  if (!(m_features & FeatureLowerText)) return false;
  m_lowerText = text;
  Notify(IProgressView::LowerText);
  return true;
}

bool CDiaProgress::SetBar(Bar& bar, std::uint32_t feature, double total, double done, bool onlyWhenChanged,
                          IProgressView::Change change) {
  if (!(m_features & feature)) return false;
  const double percent = ProgressPercent(total, done);
  // The position is cut while the text is rounded: 2 of 3 is 66.67 percent, giving position 66 and
  // "67 %". With onlyWhenChanged, steps inside one whole percent return true without a redraw, and
  // the text stays as it was.
  const int position = static_cast<int>(percent);
  if (onlyWhenChanged && position == bar.position) return true;
  bar.position = position;
  bar.percentText = ProgressPercentText(percent);
  Notify(change);
  return true;
}

bool CDiaProgress::SetUpperProgress(double total, double done, bool onlyWhenChanged) {
  return SetBar(m_upper, FeatureUpperBar, total, done, onlyWhenChanged, IProgressView::UpperBar);
}

bool CDiaProgress::SetLowerProgress(double total, double done, bool onlyWhenChanged) {
  return SetBar(m_lower, FeatureLowerBar, total, done, onlyWhenChanged, IProgressView::LowerBar);
}

bool CDiaProgress::CheckCancel(bool reset) {
  // Pumping comes first so that a click still waiting in a view already counts in this check.
  for (IProgressView* v : m_views) v->Pump(*this);
  const bool cancel = reset ? m_cancel.exchange(false) : m_cancel.load();
  return cancel || m_ended.load();
}

void CDiaProgress::WaitForClose() {
  m_button = "Close";
  m_closing = true;
  Notify(IProgressView::Closing);
  for (IProgressView* v : m_views) v->WaitForClose(*this);
  Notify(IProgressView::Closed);
}

void CDiaProgress::GetListText(std::string& text) const {
  // Appends to the caller's text; the two extra characters per line are for CR LF.
  text.reserve(text.size() + m_lines->TextSize() + 2 * m_lines->size());
  for (const std::string_view line : *m_lines) {
    text += line;
    text += "\r\n";
  }
}

// Stored without a Notify, as are the button text and bar styles below: a view learns of it when
// it next reads the model.
void CDiaProgress::SetAnimation(std::uint32_t animationId) {
  if (m_features & FeatureAnimation) m_animationId = animationId;
}

void CDiaProgress::SetButtonText(const std::string& text) {
  m_layoutButtonText = text;
  m_button = text;
}

void CDiaProgress::SetBarStyle(int upper, int lower) {
  m_barStyle[0] = upper;
  m_barStyle[1] = lower;
}
