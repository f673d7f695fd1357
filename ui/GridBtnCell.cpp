/*
 * Lays out, draws and operates the buttons inside a grid cell, and opens a text editor in the
 * space they leave. CalcBtnRects is the common base: drawing, hit testing and the text area all
 * take their rectangles from it. Mouse input goes through HitTest to ClickBtn, which changes the
 * state bits and redraws; m_pressed carries the button from the press to the release. Contents and
 * the editor pointer live in the store under the cell's row and column, so both must be set before
 * the store is used.
 */
#include "ui/GridBtnCell.h"

#include "ui/GridCtrl.h"
#include "ui/GridDraw.h"
#include "ui/InPlaceEdit.h"
#include "ui/SysColours.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPainter>
#include <cctype>

namespace
{
// Bits of a button's state. The lowest bits choose the variant within a control type, such as 0
// for up and 1 for down on a scroll arrow, while the higher ones can be combined with them.
constexpr int kStatePush = 0x10, kStateRadio = 4, kStateInactive = 0x100, kStatePushed = 0x200,
              kStateChecked = 0x400;
constexpr int kTypeScroll = 3, kTypeButton = 4;
const std::string kEmpty;
} // namespace

// ---- contents through the store ----------------------------------------------------------

void CGridBtnCellBase::SetText(const std::string& t) { if (m_data) m_data->SetText(m_row, m_col, t); }
void CGridBtnCellBase::SetImage(int i) { if (m_data) m_data->SetImage(m_row, m_col, i); }
void CGridBtnCellBase::SetData(LPARAM d) { if (m_data) m_data->SetData(m_row, m_col, d); }
void CGridBtnCellBase::SetFormat(std::uint32_t f) { if (m_data) m_data->SetFormat(m_row, m_col, f); }
void CGridBtnCellBase::SetTextClr(COLORREF c) { if (m_data) m_data->SetTextClr(m_row, m_col, c); }
void CGridBtnCellBase::SetBackClr(COLORREF c) { if (m_data) m_data->SetBackClr(m_row, m_col, c); }
void CGridBtnCellBase::SetFont(const LogFont* f) { if (m_data) m_data->SetFont(m_row, m_col, f); }
void CGridBtnCellBase::SetMargin(std::uint32_t m) { if (m_data) m_data->SetMargin(m_row, m_col, m); }
void CGridBtnCellBase::SetGrid(CGridCtrl* g) { if (m_data) m_data->SetGrid(g); }
// Without a store the result points to kEmpty, so this getter never returns null and its callers
// can dereference it directly.
const std::string* CGridBtnCellBase::GetText() const { return m_data ? &m_data->GetText(m_row, m_col) : &kEmpty; }
int CGridBtnCellBase::GetImage() const { return m_data ? m_data->GetImage(m_row, m_col) : -1; }
LPARAM CGridBtnCellBase::GetData() const { return m_data ? m_data->GetData(m_row, m_col) : 0; }
std::uint32_t CGridBtnCellBase::GetFormat() const { return m_data ? m_data->GetFormat(m_row, m_col) : 0; }
COLORREF CGridBtnCellBase::GetTextClr() const { return m_data ? m_data->GetTextClr(m_row, m_col) : CLR_DEFAULT; }
COLORREF CGridBtnCellBase::GetBackClr() const { return m_data ? m_data->GetBackClr(m_row, m_col) : CLR_DEFAULT; }
const LogFont* CGridBtnCellBase::GetFont() const { return m_data ? m_data->GetFont(m_row, m_col) : nullptr; }
const QFont* CGridBtnCellBase::GetFontObject() const { return m_data ? m_data->GetFontObject(m_row, m_col) : nullptr; }
std::uint32_t CGridBtnCellBase::GetMargin() const { return m_data ? m_data->GetMargin(m_row, m_col) : 0; }
CGridCtrl* CGridBtnCellBase::GetGrid() const { return m_data ? m_data->GetGrid() : nullptr; }
bool CGridBtnCellBase::IsDefaultFont() const { return m_data ? m_data->IsDefaultFont() : true; }

// The store pointer survives a reset but the coordinates do not, so SetCoords has to run again
// before the store is used.
void CGridBtnCellBase::Reset()
{
    CGridCellBase::Reset();
    m_editing = false;
    m_btnCount = 0;
    m_pressed = -1;
    m_row = m_col = -1;
}

// ---- buttons ------------------------------------------------------------------------------

bool CGridBtnCellBase::SetupBtn(int index, int ctrlType, int state, int align, int width, bool radioMember,
                                const std::string& text)
{
    // Alignment 0 makes a button cover the whole cell, so only button 0 may have it. In the base
    // class GetMaxBtns is 0 and every index is refused.
    if (index < 0 || index >= GetMaxBtns() || align > 2 || (align == 0 && index > 0))
        return false;
    // The count only grows here: setting up index 2 first gives three buttons, with 0 and 1
    // keeping the values they already hold.
    if (m_btnCount < index + 1)
        m_btnCount = std::int16_t(index + 1);
    SetBtnAlign(index, align);
    SetBtnWidth(index, width);
    SetBtnCtrlType(index, ctrlType);
    SetBtnState(index, state);
    SetBtnText(index, text);
    SetBtnRadioMember(index, radioMember);
    return true;
}

CRect CGridBtnCellBase::CellRect() const
{
    CRect rect;
    if (CGridCtrl* grid = GetGrid())
        grid->GetCellRect(m_row, m_col, rect);
    return rect;
}

void CGridBtnCellBase::RedrawSelf() const
{
    if (CGridCtrl* grid = GetGrid())
        grid->RedrawCell(m_row, m_col);
}

// Works in passes: a covering button ends it at once, then a spin pair is found, widths are shared
// out, and left buttons, text and right buttons are placed from left to right. Widths below 1 are
// automatic. In a cell 100 wide and 20 high, an automatic check box followed by an automatic push
// button starts with a share of 50; the check box takes 20, and the push button gets the remaining
// 80.
bool CGridBtnCellBase::CalcBtnRects(std::vector<CRect>& buttons, CRect& text, const CRect& cell) const
{
    const int n = GetBtnCount();
    if (n <= 0)
        return false;
    buttons.assign(std::size_t(n), CRect{});
    for (int i = 0; i < n; ++i)
        if (GetBtnAlign(i) == 0)
        {
            for (CRect& r : buttons)
                r = cell;
            // The text rectangle gets no width, which callers read as a cell without a text area.
            text = CRect{cell.left, cell.top, cell.left, cell.bottom};
            return true;
        }
    // A scroll "up" directly followed by a scroll "down" is a spin pair.
    int partner = -1;
    for (int i = 0; i + 1 < n; ++i)
        if (GetBtnCtrlType(i) == kTypeScroll && (GetBtnState(i) & 0xF) == 0 && GetBtnCtrlType(i + 1) == kTypeScroll &&
            (GetBtnState(i + 1) & 0xF) == 1)
        {
            partner = i + 1;
            break;
        }
    int fixed = 0, automatic = 0;
    for (int i = 0; i < n; ++i)
    {
        // The lower half of a spin pair sits beneath the upper one, so it uses up no width of its
        // own.
        if (i == partner)
            continue;
        if (GetBtnWidth(i) >= 1)
            fixed += GetBtnWidth(i);
        else
            ++automatic;
    }
    int free = cell.Width() - fixed;
    int share = automatic ? free / automatic : 0;
    std::vector<int> widths(std::size_t(n), 0);
    int remainingAuto = automatic;
    for (int i = 0; i < n; ++i)
    {
        if (i == partner)
            continue;
        int w;
        if (GetBtnWidth(i) >= 1)
            w = GetBtnWidth(i);
        else if (GetBtnCtrlType(i) == kTypeButton && (GetBtnState(i) & kStatePush))
        {
            // A push button takes its full share however wide that is. Placed before the check box
            // in the example above, it would get 50, the check box 20, and 30 would be left for
            // text.
            w = share;
            free -= w;
            --remainingAuto;
        }
        else
        {
            // Other automatic buttons are at most as wide as the cell is high. What they give up
            // is divided among the automatic buttons still to come, so the order of the buttons
            // affects their widths.
            w = cell.Height() >= share ? share : cell.Height();
            free -= w;
            --remainingAuto;
            if (w < share && remainingAuto > 0)
                share = free / remainingAuto;
        }
        widths[std::size_t(i)] = w;
    }
    int sum = 0;
    for (int w : widths)
        sum += w;
    const int margin = int(GetMargin());
    const int remaining = cell.Width() - sum;
    // Any leftover of at least one margin is treated as text space. The margin comes off both
    // sides, so the text width can still end at zero or below; callers therefore test Width().
    const bool hasText = remaining >= margin;
    int x = cell.left;
    auto place = [&](int i) {
        CRect r{x, cell.top, x + widths[std::size_t(i)], cell.bottom};
        // Fixed widths may add up to more than the cell. Clamping cuts such buttons at the edge,
        // down to no width at all, while x still advances by the full width.
        r.left = std::clamp(r.left, cell.left, cell.right);
        r.right = std::clamp(r.right, cell.left, cell.right);
        buttons[std::size_t(i)] = r;
        x += widths[std::size_t(i)];
    };
    for (int i = 0; i < n; ++i)
        if (i != partner && GetBtnAlign(i) == 1)
            place(i);
    if (hasText)
    {
        text = CRect{x + margin, cell.top, x + remaining - margin, cell.bottom};
        x += remaining;
    }
    else
        text = CRect{x, cell.top, x, cell.bottom};
    for (int i = 0; i < n; ++i)
        if (i != partner && GetBtnAlign(i) == 2)
            place(i);
    // Only now does the upper button have its final place. The pair splits it at half height: from
    // 0 to 20, the upper button keeps 0 to 10 and the lower gets 10 to 20.
    if (partner > 0)
    {
        CRect& upper = buttons[std::size_t(partner - 1)];
        CRect& lower = buttons[std::size_t(partner)];
        const int middle = upper.top + (upper.bottom - upper.top) / 2;
        lower = CRect{upper.left, middle, upper.right, upper.bottom};
        upper.bottom = middle;
    }
    return true;
}

int CGridBtnCellBase::HitTest(CPoint point) const
{
    CRect cell = CellRect();
    // The point is relative to the cell, so the rectangle is moved to the origin before the layout
    // is computed.
    cell.OffsetRect(-cell.left, -cell.top);
    cell.right++;
    cell.bottom++;
    std::vector<CRect> rects;
    CRect text;
    if (!CalcBtnRects(rects, text, cell))
        return -1;
    // The first match wins, so where a covering button gives all rectangles the same area, button
    // 0 is the one hit.
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (rects[i].PtInRect(point.x, point.y))
            return int(i);
    return -1;
}

bool CGridBtnCellBase::ClickBtn(int message, int index)
{
    if (index < 0 || index >= GetMaxBtns() || (GetBtnState(index) & kStateInactive))
        return false;
    // Remembered for OnClick, which releases this button without looking at the pointer again.
    m_pressed = std::int16_t(index);
    int state = GetBtnState(index);
    if (message == WM_LBUTTONDOWN)
        state |= kStatePushed;
    else if (message == WM_LBUTTONUP || message == WM_LBUTTONDBLCLK)
    {
        state &= ~kStatePushed;
        if (GetBtnCtrlType(index) == kTypeButton)
        {
            // The radio bit counts only while the push bit is clear. Push buttons can join the
            // same exclusive group through their radio member flag.
            const bool radio = (state & kStateRadio) && !(state & kStatePush);
            if (radio || GetBtnRadioMember(index))
            {
                // Turning one group member on clears the pushed and checked bits of the others. A
                // real radio button then gets just the check mark, while a push button also stays
                // pushed in. Outside a group, only a button whose low five bits are zero toggles:
                // 0 becomes 0x400 and the next release makes it 0 again.
                for (int i = 0; i < GetBtnCount(); ++i)
                    if (i != index && (((GetBtnState(i) & kStateRadio) && !(GetBtnState(i) & kStatePush)) || GetBtnRadioMember(i)))
                        SetBtnState(i, GetBtnState(i) & ~(kStatePushed | kStateChecked));
                state |= radio ? kStateChecked : (kStatePushed | kStateChecked);
            }
            else if ((state & 0x1F) == 0)
                state ^= kStateChecked;
        }
    }
    else
        return false;
    SetBtnState(index, state);
    RedrawSelf();
    return true;
}

bool CGridBtnCellBase::ClickBtnAt(int message, CPoint point)
{
    const int hit = HitTest(point);
    if (hit < 0)
    {
        m_pressed = -1;
        return false;
    }
    return ClickBtn(message, hit);
}

bool CGridBtnCellBase::MarkBtn(int message, int index)
{
    if (index < 0 || index >= GetMaxBtns() || (GetBtnState(index) & kStateInactive))
        return false;
    // Marks the button as pressed without touching its state bits. Only a wheel message redraws
    // the cell and reports true.
    m_pressed = std::int16_t(index);
    if (message == WM_MOUSEWHEEL)
    {
        RedrawSelf();
        return true;
    }
    return false;
}

bool CGridBtnCellBase::MarkBtnAt(int message, CPoint point, int delta)
{
    if (HitTest(point) < 0)
    {
        m_pressed = -1;
        return false;
    }
    // The point only has to be on some button; the wheel direction picks which one. A positive
    // delta marks button 0, zero or a negative one marks button 1.
    const int index = delta > 0 ? 0 : 1;
    if (index < GetBtnCount() && !(GetBtnState(index) & kStateInactive))
    {
        m_pressed = std::int16_t(index);
        if (message == WM_MOUSEWHEEL)
            RedrawSelf();
    }
    return true;
}

bool CGridBtnCellBase::HasTextArea() const
{
    CRect rect = CellRect();
    // GetTextRect is not const, but here it only changes the local rectangle, so the cast leaves
    // the cell as it was.
    auto* self = const_cast<CGridBtnCellBase*>(this);
    self->GetTextRect(rect);
    return rect.Width() > 0;
}

int CGridBtnCellBase::FindMnemonic(int ch) const
{
    // Case is ignored, and a doubled ampersand stands for a literal one. In "A&&B &Cut" the first
    // pair is skipped and only C matches; a single ampersand at the very end has no letter after
    // it and is ignored.
    const int wanted = std::toupper(ch & 0xFF);
    for (int i = 0; i < GetBtnCount(); ++i)
    {
        const std::string text = GetBtnText(i);
        for (std::size_t k = 0; k + 1 < text.size(); ++k)
            if (text[k] == '&')
            {
                if (text[k + 1] == '&')
                {
                    ++k;
                    continue;
                }
                if (std::toupper(static_cast<unsigned char>(text[k + 1])) == wanted)
                    return i;
            }
    }
    return -1;
}

std::string CGridBtnCellBase::GetBtnTipText() const
{
    // A cell with a text area shows its own text as the tip. Otherwise the captions are joined
    // with spaces and their mnemonic marks removed, so "&Save" and "R&&D" give "Save R&D".
    if (GetBtnCount() > 0 && HasTextArea())
        return *GetText();
    if (GetBtnCount() == 0)
        return {};
    std::string tip;
    for (int i = 0; i < GetBtnCount(); ++i)
    {
        if (i > 0)
            tip += ' ';
        const std::string text = GetBtnText(i);
        for (std::size_t k = 0; k < text.size(); ++k)
        {
            if (text[k] == '&' && k + 1 < text.size() && text[k + 1] == '&')
            {
                tip += '&';
                ++k;
            }
            else if (text[k] != '&')
                tip += text[k];
        }
    }
    if (tip.size() > 254)
        tip.resize(254);
    return tip;
}

// ---- drawing and measuring ----------------------------------------------------------------

bool CGridBtnCellBase::Draw(QPainter* dc, int row, int col, CRect rect, bool eraseBkgnd)
{
    if (!GetGrid() || !dc || rect.IsRectEmpty())
        return false;
    if (GetBtnCount() > 0)
    {
        if (GetState() & (GRIDCELL_SELECTED | GRIDCELL_DROPHILITED))
        {
            dc->save();
            dc->setPen(Qt::black);
            // Qt draws the right and bottom lines of an outline one pixel beyond the given size,
            // hence the reduction by one.
            dc->drawRect(ToQRect(rect).adjusted(0, 0, -1, -1));
            dc->restore();
        }
        const int margin = int(GetMargin());
        CRect inner = rect;
        inner.DeflateRect(margin, 0);
        dc->save();
        if (const QFont* font = GetFontObject())
            dc->setFont(*font);
        std::vector<CRect> buttons;
        CRect text;
        CalcBtnRects(buttons, text, inner);
        for (int i = 0; i < GetBtnCount(); ++i)
        {
            CRect b = buttons[std::size_t(i)];
            // Buttons are painted a little larger than the layout says. From 10 to 30, an
            // automatic one is drawn from 8 to 32, and one with a fixed width of 20 from 11 to 32.
            // HitTest does not use these enlarged rectangles.
            b.right += 2;
            if (GetBtnWidth(i) < 1)
                b.left -= 2;
            else
                b.left = b.right - GetBtnWidth(i) - 1;
            GridDrawFrameControl(dc, b, GetBtnCtrlType(i), GetBtnState(i));
            const std::string caption = GetBtnText(i);
            if (!caption.empty())
            {
                const std::uint32_t f = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
                if (GetBtnState(i) & kStateInactive)
                {
                    // A white copy one pixel down and right, then the grey text over it, gives the
                    // engraved look of a disabled caption. The order matters, as the grey must end
                    // on top.
                    dc->setPen(Qt::white);
                    CRect shifted = b;
                    shifted.OffsetRect(1, 1);
                    GridDrawText(dc, shifted, caption, f);
                    dc->setPen(ToQColor(GetSysColor(COLOR_GRAYTEXT)));
                }
                else
                    dc->setPen(ToQColor(GetSysColor(COLOR_BTNTEXT)));
                GridDrawText(dc, b, caption, f);
            }
        }
        // Puts back the font and pen before the base class draws the text with the same painter.
        dc->restore();
        if (text.Width() <= 0)
            return true;
        // Widens the strip again before the base class draws in it: with a margin of 3, text from
        // 26 to 94 becomes 20 to 97.
        rect.left = text.left - 2 * margin;
        rect.right = text.right + margin;
    }
    return CGridCellBase::Draw(dc, row, col, rect, eraseBkgnd);
}

bool CGridBtnCellBase::GetTextRect(CRect& rect)
{
    if (GetBtnCount() > 0)
    {
        std::vector<CRect> buttons;
        CRect text;
        CalcBtnRects(buttons, text, rect);
        const int margin = int(GetMargin());
        rect = text;
        rect.DeflateRect(margin, 0);
    }
    return CGridCellBase::GetTextRect(rect);
}

bool CGridBtnCellBase::GetTipTextRect(CRect& rect)
{
    if (GetBtnCount() == 0)
    {
        rect = CRect{};
        return true;
    }
    CRect text = rect;
    GetTextRect(text);
    // Cells without a text area keep the whole rectangle, in line with GetBtnTipText, which then
    // describes the buttons.
    if (text.Width() > 0)
        rect = text;
    return true;
}

CSize CGridBtnCellBase::GetCellExtent(QPainter* dc)
{
    CSize size = CGridCellBase::GetCellExtent(dc);
    int sum = 0;
    for (int i = 0; i < GetBtnCount(); ++i)
    {
        // An automatic button needs the width of its caption, or a square of the text height if it
        // has none. A text of 60 by 16, a fixed button of 20, an automatic one without caption and
        // a margin of 3 give 60 + 20 + 16 + 12 = 108.
        if (GetBtnWidth(i) >= 1)
            sum += GetBtnWidth(i);
        else if (!GetBtnText(i).empty())
            sum += GetTextExtent(GetBtnText(i), dc).cx;
        else
            sum += size.cy;
    }
    size.cx += sum + 4 * int(GetMargin());
    return size;
}

// ---- mouse and keys -------------------------------------------------------------------------

bool CGridBtnCellBase::OnClickDown(CPoint point)
{
    const int hit = HitTest(point);
    if (hit < 0)
    {
        m_pressed = -1;
        return false;
    }
    ClickBtn(WM_LBUTTONDOWN, hit);
    // The result depends on the number of buttons alone, not on whether ClickBtn accepted the
    // press; an inactive button in a pair still returns true.
    return GetBtnCount() == 2;
}

void CGridBtnCellBase::OnClick(CPoint)
{
    if (m_pressed >= 0)
        ClickBtn(WM_LBUTTONUP, m_pressed);
}

void CGridBtnCellBase::OnDblClick(CPoint point)
{
    const int hit = HitTest(point);
    if (hit < 0)
        m_pressed = -1;
    else
        ClickBtn(WM_LBUTTONDBLCLK, hit);
}

bool CGridBtnCellBase::OnMouseWheel(CPoint point, int delta)
{
    if (HitTest(point) < 0)
    {
        m_pressed = -1;
        return false;
    }
    const int index = delta > 0 ? 0 : 1;
    if (index < GetBtnCount() && !(GetBtnState(index) & kStateInactive))
    {
        m_pressed = std::int16_t(index);
        RedrawSelf();
    }
    return GetBtnCount() == 2;
}

void CGridBtnCellBase::PressFor200ms(int index)
{
    ClickBtn(WM_LBUTTONDOWN, index);
    QElapsedTimer timer;
    timer.start();
    // Events are processed during the wait so that the pushed look can be painted. User input is
    // held back, so no click or key can start a second press meanwhile, but timers and other
    // events still run. The caller is blocked until the release.
    while (timer.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    ClickBtn(WM_LBUTTONUP, index);
    NotifyParent(m_row, m_col, NM_CLICK);
}

bool CGridBtnCellBase::Edit(int row, int col, CRect rect, CPoint point, int id, int ch)
{
    // A negative x means that editing was not started by the mouse. The order of the tests sets
    // the priority: button under the pointer, space bar, text editor, and mnemonics only where no
    // editor can open.
    const int hit = point.x >= 0 ? HitTest(point) : -1;
    if (hit >= 0)
    {
        ClickBtn(WM_LBUTTONUP, hit);
        NotifyParent(row, col, NM_CLICK);
        return false;
    }
    m_pressed = -1;
    // Space presses button 0 only if it is the sole button or left-aligned. This comes before the
    // editor, which would otherwise receive the space as text.
    if (GetBtnCount() > 0 && (GetBtnCount() == 1 || GetBtnAlign(0) == 1) && ch == VK_SPACE)
    {
        PressFor200ms(0);
        return false;
    }
    CGridCtrl* grid = GetGrid();
    if (HasTextArea() && grid && m_data)
    {
        // The base class keeps the editor in the store and not in the cell. It stays there until
        // OnEndEdit clears it.
        m_editing = true;
        const std::uint32_t f = GetFormat();
        const std::uint32_t style = (f & DT_RIGHT) ? DT_RIGHT : (f & DT_CENTER) ? DT_CENTER : DT_LEFT;
        m_data->SetEditWnd(new CInPlaceEdit(grid, rect, style, id, row, col, *GetText(), ch));
        return true;
    }
    const int mnemonic = IsGridTypedChar(ch) ? FindMnemonic(GridTypedCharOf(ch)) : -1;
    if (mnemonic >= 0)
    {
        PressFor200ms(mnemonic);
        return false;
    }
    return true;
}

void CGridBtnCellBase::EndEdit()
{
    // The cast yields null for a missing editor or another kind of widget, and then nothing
    // happens.
    if (m_data)
        if (auto* edit = qobject_cast<CInPlaceEdit*>(m_data->GetEditWnd()))
            edit->EndEdit();
}

void CGridBtnCellBase::OnEndEdit()
{
    m_editing = false;
    // Only the reference is dropped; the editor is not deleted here.
    if (m_data)
        m_data->SetEditWnd(nullptr);
}

// ---- four-button cell ------------------------------------------------------------------------

void CGridBtnCell::Reset()
{
    CGridBtnCellBase::Reset();
    m_text.clear();
    m_format = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    m_buttons.fill(Button{});
    for (std::string& t : m_texts)
        t.clear();
}

int CGridBtnCell::SetBtnAlign(int i, int a)
{
    if (!Ok(i))
        return 0;
    // Alignment is kept above bit 0, which holds the radio member flag and must survive. Alignment
    // 2 on a radio member gives 2 * 2 + 1 = 5, and GetBtnAlign gets 2 back by shifting right once.
    m_buttons[std::size_t(i)].flags = std::uint8_t((m_buttons[std::size_t(i)].flags & 1) | (a << 1));
    return i;
}

int CGridBtnCell::SetBtnRadioMember(int i, bool on)
{
    if (!Ok(i))
        return 0;
    m_buttons[std::size_t(i)].flags = std::uint8_t((m_buttons[std::size_t(i)].flags & ~1) | (on ? 1 : 0));
    return i;
}
