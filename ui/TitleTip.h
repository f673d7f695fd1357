#pragma once
// The title tip: a borderless pop-up over a cell whose text does not fit,
// showing the whole text. Its window is transparent for input, so every
// mouse action and key press reaches the grid beneath it; the grid hides
// the tip when the mouse leaves the hover rectangle or a key is pressed.

#include "ui/GridTypes.h"

#include <QPointer>
#include <string>
#include <vector>

class QWidget;

class CTitleTip
{
public:
    CTitleTip() = default;
    ~CTitleTip();
    CTitleTip(const CTitleTip&) = delete;
    CTitleTip& operator=(const CTitleTip&) = delete;

    /// The window the tip belongs to (the grid's viewport).
    void SetParentWnd(QWidget* parent) { m_parent = parent; }

    /// Shows `text` over `rect` (parent client co-ordinates) when it does not
    /// fit or `force` is set. Colours of CLR_DEFAULT keep the default look.
    void Show(CRect rect, const std::string& text, int xOffset = 0, const CRect* hover = nullptr,
              const LogFont* font = nullptr, COLORREF textColour = CLR_DEFAULT,
              COLORREF backColour = CLR_DEFAULT, bool force = false);
    /// False when the tip has no window.
    bool Hide();
    void DestroyWindow();
    bool IsVisible() const;
    /// The tip window (null before the first Show).
    QWidget* Window() const { return m_window.data(); }
    /// The hover rectangle, in parent client co-ordinates.
    CRect HoverRect() const { return m_hover; }
    /// The lines of the last shown text (each with one blank before and after).
    const std::vector<std::string>& Lines() const { return m_lines; }

    /// The lines a tip text shows: broken bars (byte 166), carriage returns
    /// and line feeds break lines, tabs become blanks, each line is padded
    /// with one blank on both sides. Empty for an empty trimmed text.
    static std::vector<std::string> SplitLines(const std::string& text);

private:
    QPointer<QWidget> m_parent;
    QPointer<QWidget> m_window;
    CRect m_hover;
    std::vector<std::string> m_lines;
};
