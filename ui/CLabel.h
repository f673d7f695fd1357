#pragma once
// A static text whose colours, background (solid or a horizontal gradient),
// font, frame and edge change at run time; it can draw its text embossed,
// flash its text and act as a web or mail link or notify its parent.

#include "ui/GridTypes.h"

#include <QCursor>
#include <QFont>
#include <QFrame>

#include <functional>
#include <optional>
#include <string>

class QPainter;
class QTimer;

// Static-control styles the label reads when painting and clicking.
constexpr int SS_CENTER = 0x1;
constexpr int SS_RIGHT = 0x2;
constexpr int SS_LEFTNOWORDWRAP = 0xC;
constexpr int SS_NOTIFY = 0x100;
constexpr int SS_CENTERIMAGE = 0x200;

class CLabel : public QFrame
{
    Q_OBJECT

public:
    /// Runs a link target ("open" or a "mailto:" address); true on success.
    using ShellOpener = std::function<bool(const std::string&)>;
    static constexpr int kNotifyCode = 33280;
    static constexpr int kFlashMs = 500;
    static constexpr int kGradientBands = 100;

    explicit CLabel(const QString& text = {}, QWidget* parent = nullptr, int controlId = 0);
    ~CLabel() override;

    CLabel& SetBackground(COLORREF colour, COLORREF gradientEnd = 0, bool gradient = false);
    CLabel& SetForeColor(COLORREF colour);
    CLabel& ChangeText(const QString& text);
    CLabel& SetBold(bool bold);
    /// Longer names are cut to the 31 characters a font description holds.
    CLabel& SetFaceName(const QString& face, int charSet = 0);
    CLabel& SetUnderlined(bool on);
    CLabel& SetStrikeThrough(bool on);
    CLabel& SetItalic(bool on);
    CLabel& SetPointSize(int points);
    CLabel& SetStaticEdge(bool on);
    CLabel& SetFrame(bool on);
    CLabel& SetSeeThrough(bool on);
    CLabel& BlinkText(bool on);
    CLabel& BlinkBackground(bool on);
    CLabel& EnableWebLink(bool on, bool notify = false);
    CLabel& SetHandCursor(std::optional<QCursor> cursor);
    CLabel& SetEmbossed(bool on, bool raised = true);
    CLabel& SetAngle(int degrees, bool rotated = true);
    CLabel& SetEmbossColor(COLORREF colour);
    CLabel& SetLogFont(const QFont& description);
    CLabel& EnableMailLink(bool on, bool notify = false);
    CLabel& SetLinkTarget(const QString& target);
    void Redraw();

    /// Fills `rect` in up to `bands` vertical bands stepping from `start` to
    /// `end`; returns the number of bands drawn.
    static int FillGradient(QPainter& painter, const QRect& rect, COLORREF start, COLORREF end,
                            int bands = kGradientBands);

    /// The static style (SS_ values) that selects the text format.
    const QString& Text() const { return m_text; }
    void SetStaticStyle(int style) { m_style = style; }
    int StaticStyle() const { return m_style; }
    int ControlId() const { return m_controlId; }
    void SetShellOpener(ShellOpener opener) { m_opener = std::move(opener); }
    const QFont& LogFont() const { return m_description; }
    int LinkMode() const { return m_linkMode; }
    int FlashKind() const { return m_flashKind; }
    bool FlashPhase() const { return m_flashPhase; }
    bool TimerRunning() const { return m_timerRunning; }
    /// The flash timer's tick: the phase toggles and the label is redrawn.
    void OnFlashTimer();

signals:
    /// A click on a label that notifies its parent: its id and kNotifyCode.
    void Notify(int controlId, int code);

protected:
    /// Where the text goes inside the client rectangle.
    virtual QRect TextRect(const QRect& client) const { return client; }
    /// The drawing flags the static style and the text ask for.
    virtual int TextFlags() const;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void RecreateFont();
    void UpdateFrame();
    void StopFlash();
    void StartFlash(int kind);
    void PaintBackground(QPainter& painter, const QRect& rect) const;
    void PaintText(QPainter& painter, const QRect& rect) const;

    COLORREF m_textColour;
    COLORREF m_embossColour = 0xFFFFFF;
    COLORREF m_faceColour;
    std::optional<COLORREF> m_background;
    QFont m_description;
    int m_charSet = 0;
    bool m_flashPhase = false;
    bool m_timerRunning = false;
    int m_linkMode = 0;
    bool m_seeThrough = false;
    bool m_emboss = false;
    bool m_notify = false;
    bool m_rotated = false;
    int m_flashKind = 0;
    bool m_embossRaised = true;
    bool m_gradient = false;
    COLORREF m_gradientEnd = 0;
    COLORREF m_gradientStart = 0;
    QString m_text;
    QString m_linkTarget;
    int m_angle = 0;
    bool m_staticEdge = false;
    bool m_border = false;
    int m_style = 0;
    int m_controlId = 0;
    QTimer* m_timer = nullptr;
    ShellOpener m_opener;
};
