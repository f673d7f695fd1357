#pragma once
// The progress of an export run: a log of text lines, an upper and a lower
// status text with a progress bar each, a cancel request that the run
// polls, and at the end two choices ("Open folder with explorer", "View the
// results") and a Close button.
//
// This is the model: views (the terminal view of the command line, the Qt
// window) draw it and are pumped on every update, as the run works on one
// thread without a message loop of its own.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "programs/export/engine/TextLines.h"

class CDiaProgress;

class IProgressView {
 public:
  enum Change { Title, Line, UpperText, LowerText, UpperBar, LowerBar, Closing, Closed };
  virtual ~IProgressView() = default;
  virtual void Update(const CDiaProgress& progress, Change change) = 0;
  // Handles pending input (a Cancel click); called by every update.
  virtual void Pump(CDiaProgress&) {}
  // Waits for the user's close at the end of a run; the default is at once.
  virtual void WaitForClose(CDiaProgress&) {}
};

class CDiaProgress {
 public:
  static constexpr std::uint32_t FeatureList = 0x001;
  static constexpr std::uint32_t FeatureUpperBar = 0x002;
  static constexpr std::uint32_t FeatureLowerBar = 0x004;
  static constexpr std::uint32_t FeatureUpperText = 0x008;
  static constexpr std::uint32_t FeatureLowerText = 0x010;
  static constexpr std::uint32_t FeatureButton = 0x020;
  static constexpr std::uint32_t FeatureAnimation = 0x040;
  static constexpr std::uint32_t FeatureExplore = 0x080;
  static constexpr std::uint32_t FeatureViewResult = 0x100;
  static constexpr std::uint32_t ExportFeatures = 0x1BF;

  struct Bar {
    int position = 0;
    std::string percentText = "0 %";
  };

  explicit CDiaProgress(std::uint32_t features = ExportFeatures, std::string title = {});

  void AddView(IProgressView* view) { m_views.push_back(view); }
  void RemoveView(IProgressView* view) { std::erase(m_views, view); }
  // Back to a fresh window's state for the next run (the views stay).
  void Restart();
  bool Open();
  bool SetTitle(const std::string& text);
  bool AddLine(std::string_view text);
  // The last line added is the one the window keeps in view at the end of
  // the run (the first error of a long list), unless one is kept already.
  void KeepLastLineInView();
  // That line's index; -1 when none.
  std::ptrdiff_t LineKeptInView() const { return m_keptLine; }
  bool SetUpperText(const std::string& text);
  bool SetLowerText(const std::string& text);
  bool SetUpperProgress(double total, double done, bool onlyWhenChanged);
  bool SetLowerProgress(double total, double done, bool onlyWhenChanged);
  // The cancel request after pumping the views; `reset` clears it.
  bool CheckCancel(bool reset);
  // The Cancel button (also from a signal handler: lock-free).
  void OnCancel() { m_cancel.store(true); }
  // The program is asked to end (SIGTERM, SIGINT): a cancel that neither a
  // restart nor a check clears, so that a signal before a run has started
  // stops it as one during it does. Lock-free.
  void OnEnd() {
    m_ended.store(true);
    m_cancel.store(true);
  }
  void WaitForClose();
  void GetListText(std::string& text) const;
  // With the animation feature: the animation that plays from the opening
  // of the window (0: none).
  void SetAnimation(std::uint32_t animationId);
  // The button's own caption: the button takes that text's width, centred
  // in its place.
  void SetButtonText(const std::string& text);
  // Bar styles of the upper and the lower bar; 0 makes the upper bar half
  // as high again.
  void SetBarStyle(int upper, int lower);

  std::uint32_t Features() const { return m_features; }
  const std::string& GetTitle() const { return m_title; }
  const TextLines& Lines() const { return *m_lines; }
  // The same, for a view that shows them where they are and may outlive
  // this progress.
  std::shared_ptr<const TextLines> SharedLines() const { return m_lines; }
  const std::string& UpperTextValue() const { return m_upperText; }
  const std::string& LowerTextValue() const { return m_lowerText; }
  const Bar& Upper() const { return m_upper; }
  const Bar& Lower() const { return m_lower; }
  const std::string& ButtonCaption() const { return m_button; }
  bool IsClosing() const { return m_closing; }
  std::uint32_t AnimationId() const { return m_animationId; }
  // The caption given by SetButtonText (empty: the button keeps its size).
  const std::string& LayoutButtonText() const { return m_layoutButtonText; }
  int UpperBarStyle() const { return m_barStyle[0]; }
  int LowerBarStyle() const { return m_barStyle[1]; }

  std::int32_t exploreChecked = 0;
  std::int32_t viewResultChecked = 0;

 private:
  bool SetBar(Bar& bar, std::uint32_t feature, double total, double done, bool onlyWhenChanged,
              IProgressView::Change change);
  void Notify(IProgressView::Change change);

  std::uint32_t m_features;
  std::string m_title;
  std::shared_ptr<TextLines> m_lines = std::make_shared<TextLines>();
  std::string m_upperText = "Item 1";
  std::string m_lowerText = "Item 2";
  Bar m_upper, m_lower;
  std::string m_button = "Cancel";
  std::atomic<bool> m_cancel{false};
  std::atomic<bool> m_ended{false};
  bool m_closing = false;
  std::uint32_t m_animationId = 0;
  std::ptrdiff_t m_keptLine = -1;
  std::string m_layoutButtonText;
  int m_barStyle[2] = {1, 1};
  std::vector<IProgressView*> m_views;
};

// Percent of done in total (100 when both are 0, 0 when only the total is),
// the bar position (the percent cut to an integer) and its text ("%.0lf %").
double ProgressPercent(double total, double done);
std::string ProgressPercentText(double percent);
