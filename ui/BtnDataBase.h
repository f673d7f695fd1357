/*
 * Stores contents in plain members that the setters write and the getters hand straight back. The
 * font is the exception: it is copied when set, and while none is set a read goes through the
 * grid, so SetGrid has to come before any font read that relies on that fallback. The methods are
 * virtual, so a derived class can supply its contents differently.
 */
#pragma once
// The one set of contents that all button cells pointing to it share; the
// row and column every operation takes are ignored.

#include "ui/GridTypes.h"

#include <QFont>
#include <QPointer>
#include <memory>
#include <string>

class QWidget;

class CBtnDataBase
{
public:
    virtual ~CBtnDataBase() = default;
    virtual void SetText(int, int, const std::string& text) { m_text = text; }
    virtual void SetImage(int, int, int image) { m_image = image; }
    virtual void SetData(int, int, LPARAM data) { m_data = data; }
    virtual void SetFormat(int, int, std::uint32_t format) { m_format = format; }
    virtual void SetTextClr(int, int, COLORREF c) { m_textColour = c; }
    virtual void SetBackClr(int, int, COLORREF c) { m_backColour = c; }
    // Copies the font, so the caller keeps its own; null drops the copy and brings the grid's font
    // back.
    virtual void SetFont(int, int, const LogFont* font);
    virtual void SetMargin(int, int, std::uint32_t margin) { m_margin = margin; }
    virtual void SetGrid(CGridCtrl* grid) { m_grid = grid; }
    virtual void SetEditWnd(QWidget* editor) { m_editWnd = editor; }
    virtual const std::string& GetText(int, int) const { return m_text; }
    virtual int GetImage(int, int) const { return m_image; }
    virtual LPARAM GetData(int, int) const { return m_data; }
    virtual std::uint32_t GetFormat(int, int) const { return m_format; }
    virtual COLORREF GetTextClr(int, int) const { return m_textColour; }
    virtual COLORREF GetBackClr(int, int) const { return m_backColour; }
    /// The own font, else the grid's normal default cell's.
    virtual const LogFont* GetFont(int, int) const;
    virtual const QFont* GetFontObject(int row, int col) const;
    virtual std::uint32_t GetMargin(int, int) const { return m_margin; }
    virtual CGridCtrl* GetGrid() const { return m_grid; }
    virtual QWidget* GetEditWnd() const { return m_editWnd.data(); }
    virtual bool IsDefaultFont() const { return !m_font; }

private:
    std::string m_text;
    std::uint32_t m_format = DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    int m_image = -1;
    COLORREF m_backColour = CLR_DEFAULT;
    COLORREF m_textColour = CLR_DEFAULT;
    LPARAM m_data = 0;
    // Null means no own font, which is what IsDefaultFont reports.
    std::unique_ptr<LogFont> m_font;
    std::uint32_t m_margin = 3;
    // Not owned; GetFont dereferences it, so it must stay alive while set.
    CGridCtrl* m_grid = nullptr;
    // Turns null by itself when the widget is destroyed.
    QPointer<QWidget> m_editWnd;
};
