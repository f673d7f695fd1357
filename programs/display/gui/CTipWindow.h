#pragma once
// The small popup next to the mouse cursor with what the display knows of
// the item under it: lines of a right-aligned label and a left-aligned
// value, "No Data" without lines. It never takes the focus and opens
// towards the middle of its parent.

#include <QColor>
#include <QSize>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

namespace Kve
{

class CTipWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CTipWindow(QWidget* parent = nullptr);

    void ClearLines();
    int AddLine(const QString& label, const QString& value);
    /// Sizes, places (0 to 7, 8 automatic) and shows the window at a point of
    /// the parent's client area; without lines it is hidden.
    void ShowAt(int x, int y, int placement);
    void Hide() { hide(); }
    QSize MeasureSize();
    static int GetAutoPlacement(const QRect& client, const QPoint& point);
    int LabelColumnWidth() const { return labelColumnWidth_; }
    /// The lines as (label, value).
    const std::vector<std::pair<QString, QString>>& Lines() const { return lines_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PublishLines();

    std::vector<std::pair<QString, QString>> lines_;
    int labelColumnWidth_ = 0;
    QColor textColour_;
    QColor backgroundColour_;
    QColor frameColour_;
};

} // namespace Kve
