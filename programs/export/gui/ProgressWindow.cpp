#include "programs/export/gui/ProgressWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include "programs/export/gui/ProgressLogList.h"
#include "ui/KeepDataLocale.h"

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// Template positions in dialog units (x, y, width, height) and their scale
// to pixels for an 8-point sans-serif dialog font.
struct Rect {
  int x, y, w, h;
};
constexpr double kX = 1.5, kY = 1.625;
constexpr Rect kAnimation{8, 4, 184, 28}, kList{8, 40, 184, 79}, kUpperText{8, 125, 160, 8},
    kUpperBar{8, 136, 160, 8}, kUpperPercent{168, 136, 24, 8}, kLowerText{8, 152, 160, 8},
    kLowerBar{8, 164, 160, 8}, kLowerPercent{168, 164, 24, 8}, kExplore{8, 180, 106, 10},
    kViewResult{8, 195, 61, 10}, kButton{75, 195, 50, 14};
constexpr int kDialogWidth = 200, kDialogHeight = 218;
// The template's gap between a check box and the button beside it.
constexpr int kButtonGap = kButton.x - (kViewResult.x + kViewResult.w);

// Every update asks whether the window is due a pass of events: many
// times per record.
std::int64_t CoarseMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

QRect Pixels(int x, int y, int w, int h) {
  return QRect(static_cast<int>(x * kX), static_cast<int>(y * kY), static_cast<int>(w * kX), static_cast<int>(h * kY));
}

// Escape and the window's close box act as the button: they ask the run to
// stop, and the window stays until the run lets it go.
class ProgressDialog : public QDialog {
 public:
  std::function<void()> onCancel;
  void reject() override {
    if (onCancel) onCancel();
  }
};

}  // namespace

struct ProgressWindowView::Widgets {
  ProgressDialog dialog;
  // The animation: a busy bar that runs until the window closes.
  QProgressBar* animation = new QProgressBar(&dialog);
  ProgressLogList* list = new ProgressLogList(&dialog);
  QLabel* upperText = new QLabel(&dialog);
  QProgressBar* upperBar = new QProgressBar(&dialog);
  QLabel* upperPercent = new QLabel(&dialog);
  QLabel* lowerText = new QLabel(&dialog);
  QProgressBar* lowerBar = new QProgressBar(&dialog);
  QLabel* lowerPercent = new QLabel(&dialog);
  QCheckBox* explore = new QCheckBox("Open folder with explorer", &dialog);
  QCheckBox* viewResult = new QCheckBox("View the results", &dialog);
  QPushButton* button = new QPushButton("Cancel", &dialog);
};

std::unique_ptr<ProgressWindowView> ProgressWindowView::Create(int& argc, char** argv) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) return nullptr;
  auto app = std::make_unique<QApplication>(argc, argv);
  Kve::KeepDataLocale();
  auto view = std::make_unique<ProgressWindowView>();
  view->m_app = std::move(app);
  view->m_w->dialog.show();
  return view;
}

ProgressWindowView::ProgressWindowView() : m_w(std::make_unique<Widgets>()) {
  auto& d = m_w->dialog;
  d.setWindowTitle("Dialog");
  // The template's dialog units are those of an 8-point dialog font.
  QFont font = d.font();
  font.setPixelSize(11);
  d.setFont(font);
  for (QProgressBar* bar : {m_w->upperBar, m_w->lowerBar}) {
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
  }
  m_w->animation->setRange(0, 0);
  m_w->animation->setTextVisible(false);
  m_w->animation->setVisible(false);
  m_w->upperPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_w->lowerPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_w->upperPercent->setText("0 %");
  m_w->lowerPercent->setText("0 %");
  m_w->upperText->setText("Item 1");
  m_w->lowerText->setText("Item 2");
  d.onCancel = [this] {
    if (m_progress) m_progress->OnCancel();
    m_closed = true;
  };
  QObject::connect(m_w->button, &QPushButton::clicked, [this] { m_w->dialog.onCancel(); });
  QObject::connect(m_w->explore, &QCheckBox::toggled, [this](bool on) {
    if (m_progress) m_progress->exploreChecked = on ? 1 : 0;
  });
  QObject::connect(m_w->viewResult, &QCheckBox::toggled, [this](bool on) {
    if (m_progress) m_progress->viewResultChecked = on ? 1 : 0;
  });
  d.setFixedSize(static_cast<int>(kDialogWidth * kX), static_cast<int>(kDialogHeight * kY));
}

ProgressWindowView::~ProgressWindowView() = default;

QWidget* ProgressWindowView::Window() const { return &m_w->dialog; }

void ProgressWindowView::Update(const CDiaProgress& progress, Change change) {
  Widgets& w = *m_w;
  const std::uint32_t f = progress.Features();
  switch (change) {
    case Title:
      w.dialog.setWindowTitle(QString::fromStdString(progress.GetTitle()));
      // A new run's list follows its newest line again.
      w.list->KeepInView(-1);
      break;
    case Line:
      // A line changes nothing of the arrangement. The list shows the run's
      // lines where they are.
      if (!w.list->Shows(progress.Lines())) w.list->Follow(progress.SharedLines());
      w.list->LinesAdded();
      if (m_arranged) return;
      break;
    case UpperText: w.upperText->setText(QString::fromStdString(progress.UpperTextValue())); break;
    case LowerText: w.lowerText->setText(QString::fromStdString(progress.LowerTextValue())); break;
    case UpperBar:
      w.upperBar->setValue(progress.Upper().position);
      w.upperPercent->setText(QString::fromStdString(progress.Upper().percentText));
      if (m_arranged) return;
      break;
    case LowerBar:
      w.lowerBar->setValue(progress.Lower().position);
      w.lowerPercent->setText(QString::fromStdString(progress.Lower().percentText));
      if (m_arranged) return;
      break;
    case Closing:
      // At its end a run with errors shows its first one.
      w.list->KeepInView(static_cast<int>(progress.LineKeptInView()));
      w.button->setText(QString::fromStdString(progress.ButtonCaption()));
      w.explore->setChecked(progress.exploreChecked != 0);
      w.viewResult->setChecked(progress.viewResultChecked != 0);
      break;
    case Closed: w.dialog.hide(); break;
  }
  // Controls of the features that are on are stacked from the top with the
  // template's gaps; the dialog shrinks to what is shown.
  const struct {
    std::uint32_t feature;
    Rect rect;
    std::vector<std::pair<QWidget*, Rect>> widgets;
    int nextTop;
    bool shown;
  } rows[] = {
      {CDiaProgress::FeatureList, kList, {{w.list, kList}}, kUpperText.y, true},
      {CDiaProgress::FeatureUpperText, kUpperText, {{w.upperText, kUpperText}}, kUpperBar.y, true},
      {CDiaProgress::FeatureUpperBar, kUpperBar, {{w.upperBar, kUpperBar}, {w.upperPercent, kUpperPercent}}, kLowerText.y, true},
      {CDiaProgress::FeatureLowerText, kLowerText, {{w.lowerText, kLowerText}}, kLowerBar.y, true},
      {CDiaProgress::FeatureLowerBar, kLowerBar, {{w.lowerBar, kLowerBar}, {w.lowerPercent, kLowerPercent}}, kExplore.y, true},
      {CDiaProgress::FeatureExplore, kExplore, {{w.explore, kExplore}}, kViewResult.y, progress.IsClosing()},
      {CDiaProgress::FeatureViewResult, kViewResult, {{w.viewResult, kViewResult}}, kButton.y, progress.IsClosing()},
  };
  int y = kAnimation.y;
  const bool animated = (f & CDiaProgress::FeatureAnimation) && progress.AnimationId() != 0;
  w.animation->setVisible(animated);
  if (animated) {
    w.animation->setGeometry(Pixels(kAnimation.x, kAnimation.y, kAnimation.w, kAnimation.h));
    y = kList.y;
  }
  for (const auto& row : rows) {
    for (const auto& [widget, r] : row.widgets) widget->setVisible(false);
    if (!(f & row.feature)) continue;
    // Bar style 0 makes the upper bar half as high again.
    const int extra = row.feature == CDiaProgress::FeatureUpperBar && progress.UpperBarStyle() == 0 ? kUpperBar.h / 2 : 0;
    for (const auto& [widget, r] : row.widgets) {
      const int h = widget == w.upperBar ? r.h + extra : r.h;
      QRect place = Pixels(r.x, y + (r.y - row.rect.y), r.w, h);
      // The template's check boxes are narrower than their texts in this font.
      if (widget == w.explore || widget == w.viewResult) place.setWidth(std::max(place.width(), widget->sizeHint().width()));
      widget->setGeometry(place);
      widget->setVisible(row.shown);
    }
    y += row.nextTop - row.rect.y + extra;
  }
  if (f & CDiaProgress::FeatureButton) {
    QRect place = Pixels(kButton.x, y, kButton.w, kButton.h);
    // A caption of its own: the button is as wide as the text, centred.
    if (!progress.LayoutButtonText().empty()) {
      const int width = w.button->fontMetrics().horizontalAdvance(QString::fromStdString(progress.LayoutButtonText())) + 16;
      place = QRect(place.center().x() - width / 2, place.y(), width, place.height());
    }
    // "View the results" shares the button's row: the button keeps clear of it.
    if (w.viewResult->isVisibleTo(&w.dialog)) {
      const int clear = w.viewResult->geometry().right() + 1 + static_cast<int>(kButtonGap * kX);
      if (place.left() < clear) place.moveLeft(clear);
    }
    w.button->setText(QString::fromStdString(progress.ButtonCaption()));
    w.button->setGeometry(place);
    w.button->setVisible(true);
    y += kDialogHeight - kButton.y;
  } else {
    w.button->setVisible(false);
  }
  w.dialog.setFixedSize(static_cast<int>(kDialogWidth * kX), static_cast<int>(y * kY));
  m_arranged = true;
}

void ProgressWindowView::Pump(CDiaProgress& progress) {
  m_progress = &progress;
  // The run updates far more often than a screen can show or a user can
  // click: events (the repaints of every change since, a Cancel) are
  // handled at most every kPumpInterval, each repaint drawing the latest state.
  // The coarse clock is read without a timer query; a few milliseconds
  // of its resolution do not matter against the interval.
  const std::int64_t now = CoarseMilliseconds();
  if (m_pumpedAt >= 0 && now - m_pumpedAt < kPumpIntervalMs) return;
  QCoreApplication::processEvents();
  m_pumpedAt = CoarseMilliseconds();
}

void ProgressWindowView::WaitForClose(CDiaProgress& progress) {
  m_progress = &progress;
  m_pumpedAt = -1;
  m_closed = false;
  if (!m_w->dialog.isVisible()) return;
  while (!m_closed && m_w->dialog.isVisible()) {
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
}

ProgressLogList* ProgressWindowView::LogList() const { return m_w->list; }
