#pragma once
// A simple link: the caption in blue with the parent's font underlined, a
// hand cursor over the caption, and a click on it opens the link target.

#include <QFont>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class CHyperlinkStatic : public QWidget
{
    Q_OBJECT

public:
    using ShellOpener = std::function<bool(const std::string&)>;

    explicit CHyperlinkStatic(const QString& caption = {}, QWidget* parent = nullptr);

    /// The caption is measured again before its next use.
    void SetCaption(const QString& caption);
    void SetLinkTarget(const QString& target) { m_target = target; }
    /// False before the caption was measured.
    bool IsOverCaption(const QPoint& point) const;
    const QString& Caption() const { return m_caption; }
    void SetShellOpener(ShellOpener opener) { m_opener = std::move(opener); }
    bool HasLinkFont() const { return m_linkFont.has_value(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void CreateLinkFont();
    void Measure();

    QString m_caption;
    QString m_target;
    std::optional<QFont> m_linkFont;
    int m_captionWidth = 0;
    int m_captionHeight = 0;
    bool m_tracking = false;
    bool m_measured = false;
    ShellOpener m_opener;
};
