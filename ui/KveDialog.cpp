/*
 * Gives a dialog a command menu, a stored position, a resize grip and cursor enter and leave
 * hooks. Menu actions carry their command number, by which entries are later removed, and appended
 * entries emit it as SystemCommand. The save methods create the settings store when needed and
 * write a version number, and the restore methods refuse to read unless that number is there.
 * Rectangles are stored with exclusive right and bottom edges and converted to and from Qt's
 * inclusive ones. A timer compares the cursor with the frame to drive the hooks.
 */
#include "ui/KveDialog.h"

#include "core/CKVERegistry.h"
#include "core/ScreenPlacement.h"
#include "core/TextFields.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOptionSizeGrip>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <optional>

namespace Kve
{

namespace
{

constexpr const char* kVersion = "Version";
constexpr const char* kRectangle = "Dialog Rectangle";

// Holds the list given to SetMonitors; while it is unset, Monitors() asks Qt for the real screens.
std::optional<std::vector<WindowRect>>& MonitorOverride()
{
    static std::optional<std::vector<WindowRect>> monitors;
    return monitors;
}

std::vector<WindowRect> Monitors()
{
    if (MonitorOverride())
        return *MonitorOverride();
    std::vector<WindowRect> out;
    QList<QScreen*> screens = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen())
    {
        // Qt's list is reordered so that the primary screen comes first, as users of the list
        // expect.
        screens.removeAll(primary);
        screens.prepend(primary);
    }
    for (QScreen* screen : screens)
    {
        const QRect g = screen->geometry();
        out.push_back({g.left(), g.top(), g.right() + 1, g.bottom() + 1});
    }
    return out;
}

// QRect::right() is left + width - 1, so a rectangle at 0 that is 1920 wide has right() 1919 and
// is stored as 1920. ToQRect takes the 1 off again.
WindowRect ToRect(const QRect& r)
{
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

QRect ToQRect(const WindowRect& r)
{
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

} // namespace

QDialog::QDialog(QWidget* parent, bool trackCursor) : ::QDialog(parent), m_trackCursor(trackCursor)
{
    // Close and Maximize act on the dialog directly and do not emit SystemCommand.
    auto* close = m_systemMenu.addAction("Close", this, &::QDialog::reject);
    close->setData(kScClose);
    auto* maximise = m_systemMenu.addAction("Maximize", this, &QWidget::showMaximized);
    maximise->setData(kScMaximize);
    auto* size = m_systemMenu.addAction("Size");
    size->setData(kScSize);
}

QDialog::~QDialog() = default;

void QDialog::SetMonitors(std::vector<WindowRect> monitors)
{
    if (monitors.empty())
        MonitorOverride().reset();
    else
        MonitorOverride() = std::move(monitors);
}

std::string QDialog::LoadMenuText(std::uint32_t id) const
{
    return LoadResourceString(static_cast<int>(id));
}

bool QDialog::OnInitDialog(SystemMenuEntry e1, SystemMenuEntry e2, SystemMenuEntry e3, SystemMenuEntry e4)
{
    for (const SystemMenuEntry& entry : {e1, e2, e3, e4})
        AppendSystemMenuEntry(entry);
    // Testing m_timer keeps a second call from starting another timer, though its menu entries are
    // appended again.
    if (m_trackCursor && !m_timer)
    {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &QDialog::OnTimer);
        m_timer->start(200);
    }
    return true;
}

void QDialog::AppendSystemMenuEntry(SystemMenuEntry entry)
{
    // The default arguments of OnInitDialog have zero ids and are dropped here.
    if (entry.textId == 0 || entry.command == 0)
        return;
    const std::string text = LoadMenuText(entry.textId);
    // Leaving before the separator is added means that an entry without text leaves no stray line
    // in the menu.
    if (text.empty())
        return;
    if (entry.separatorBefore)
        m_systemMenu.addSeparator();
    // The lambda keeps its own copy of the number, because entry is gone once this method returns.
    const std::uint32_t command = entry.command;
    QAction* action = m_systemMenu.addAction(QString::fromStdString(text));
    action->setData(command);
    connect(action, &QAction::triggered, this, [this, command] { emit SystemCommand(command); });
}

void QDialog::RemoveCommand(std::uint32_t command)
{
    // Separators are skipped because their empty data reads as 0. Only the first match is removed,
    // and the loop ends there.
    for (QAction* action : m_systemMenu.actions())
        if (!action->isSeparator() && action->data().toUInt() == command)
        {
            m_systemMenu.removeAction(action);
            // removeAction only detaches the action, which the menu would otherwise own until its
            // own destruction.
            delete action;
            return;
        }
}

void QDialog::RemoveCloseCommand()
{
    RemoveCommand(kScClose);
    // Qt hides a visible window when its flags change, so it has to be shown again afterwards.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
}

void QDialog::RemoveSizeCommands()
{
    RemoveCommand(kScMaximize);
    RemoveCommand(kScSize);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
}

void QDialog::SetSettingsSection(int product, int module, const char* section)
{
    // A null section counts as an empty one. The name is kept so that CheckSettings can build a
    // store later, and it must be set before the store below is built from it.
    m_section = section ? section : "";
    m_settings = std::make_unique<CKVERegistry>(QApplication::applicationName().toStdString(), m_section, product,
                                                module, HKEY_CURRENT_USER, false);
}

// With create, makes sure that m_settings exists and returns true. Without it, nothing is created,
// and the result is true only if a store exists and holds version 1, so a dialog that was never
// saved restores nothing.
bool QDialog::CheckSettings(bool create)
{
    if (create)
    {
        if (!m_settings)
            m_settings = std::make_unique<CKVERegistry>(QApplication::applicationName().toStdString(), m_section, 0,
                                                        0, HKEY_CURRENT_USER, false);
        return true;
    }
    std::uint32_t version = 0;
    return m_settings && m_settings->ReadDword(kVersion, version) && version == 1;
}

bool QDialog::RestorePlacement(bool anySize)
{
    WindowPlacement placement;
    // CheckSettings runs first, so m_settings is not null when it is read from.
    if (!CheckSettings(false) || !m_settings->ReadWindowPlacement(&placement))
        return false;
    WindowRect& normal = placement.normalPosition;
    const QRect present = frameGeometry();
    // Unless any size is allowed, a placement smaller in either direction is refused: a stored 400
    // x 300 against a present frame of 500 x 300 returns false.
    if (!anySize && (normal.right - normal.left < present.width() || normal.bottom - normal.top < present.height()))
        return false;
    KeepRectOnScreen(normal, Monitors());
    FitRectInMonitor(normal, Monitors());
    // The normal rectangle is applied before maximising, so that the window has it to return to.
    setGeometry(ToQRect(normal));
    if (placement.showCmd == 3) // maximised
        showMaximized();
    return true;
}

void QDialog::SavePlacement()
{
    WindowPlacement placement;
    placement.showCmd = isMaximized() ? 3 : isMinimized() ? 2 : 1;
    // A maximised or minimised window stores the rectangle it would return to, not the one it has
    // now; if Qt has no valid one, the present geometry is used.
    placement.normalPosition =
        ToRect((isMaximized() || isMinimized()) && normalGeometry().isValid() ? normalGeometry() : geometry());
    // Guarantees the store that the two writes below dereference.
    CheckSettings(true);
    m_settings->WriteDword(kVersion, 1);
    m_settings->WriteWindowPlacement(placement);
}

bool QDialog::RestoreRectangle(bool notSmaller)
{
    std::int32_t r[4] = {};
    if (!CheckSettings(false) || !m_settings->ReadBinary(kRectangle, r, sizeof r))
        return false;
    WindowRect rect{r[0], r[1], r[2], r[3]};
    // The subtraction is done in 64 bits because stored values can be anything: 2147483647 minus
    // -1 does not fit in 32.
    if (notSmaller && (std::int64_t(rect.right) - rect.left < width() || std::int64_t(rect.bottom) - rect.top < height()))
        return false;
    // An empty or inverted rectangle counts as restored, but the window is left where it is.
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return true;
    KeepRectOnScreen(rect, Monitors());
    FitRectInMonitor(rect, Monitors());
    setGeometry(ToQRect(rect));
    return true;
}

void QDialog::SaveRectangle()
{
    // The last rectangle saved in the normal state stays in the store.
    if (isMinimized() || isMaximized())
        return;
    const WindowRect rect = ToRect(geometry());
    const std::int32_t r[4] = {rect.left, rect.top, rect.right, rect.bottom};
    CheckSettings(true);
    m_settings->WriteDword(kVersion, 1);
    m_settings->WriteBinary(kRectangle, r, sizeof r);
}

bool QDialog::SetTransparency(int percent)
{
    // The unclamped percentage is remembered and starts at -1, so a first call with 0 still goes
    // through.
    if (percent == m_transparency)
        return true;
    m_transparency = percent;
    const int clamped = std::clamp(percent, 0, 100);
    // The product is truncated: 50 gives 127 and alpha 128. For 100 it falls just below 255,
    // giving 254 and alpha 1, so the window does not vanish entirely.
    m_alpha = static_cast<std::uint8_t>(255 - static_cast<int>(clamped * 2.55));
    setWindowOpacity(m_alpha / 255.0);
    repaint();
    return true;
}

void QDialog::ShowCaption(bool show)
{
    if (show == m_captionShown)
        return;
    m_captionShown = show;
    const QSize outer = frameGeometry().size();
    setWindowFlag(Qt::FramelessWindowHint, !show);
    // Keeps the outer width across the change: with an outer width of 508 and no borders left, the
    // client area becomes 508 wide. The client height is passed on unchanged.
    resize(outer.width() - (frameGeometry().width() - width()), height());
}

// Painting and mouse handling both use this rectangle, so the drawn grip and the area that reacts
// stay the same. A 300 x 200 dialog with an extent of 16 has its grip at 284, 184.
int QDialog::GetSizeGripRect(QRect& rect) const
{
    const int cx = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int cy = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    rect = QRect(width() - cx, height() - cy, cx, cy);
    return cy;
}

// Calls a hook only when the state changes between two ticks, so a visit that falls wholly between
// ticks goes unnoticed.
void QDialog::OnTimer()
{
    const bool inside = frameGeometry().contains(QCursor::pos());
    if (inside && !m_cursorInside)
    {
        OnMouseEnter();
        m_cursorInside = true;
    }
    else if (!inside && m_cursorInside)
    {
        OnMouseLeave();
        m_cursorInside = false;
    }
}

void QDialog::paintEvent(QPaintEvent* event)
{
    ::QDialog::paintEvent(event);
    QRect grip;
    GetSizeGripRect(grip);
    QPainter painter(this);
    QStyleOptionSizeGrip option;
    option.initFrom(this);
    option.rect = grip;
    option.corner = Qt::BottomRightCorner;
    style()->drawControl(QStyle::CE_SizeGrip, &option, &painter, this);
}

void QDialog::resizeEvent(QResizeEvent* event)
{
    if (m_startMinimised)
    {
        // Cleared before showMinimized, which may cause another resize event and would otherwise
        // come back here.
        m_startMinimised = false;
        showMinimized();
    }
    ::QDialog::resizeEvent(event);
}

void QDialog::mousePressEvent(QMouseEvent* event)
{
    QRect grip;
    GetSizeGripRect(grip);
    // windowHandle() is null until the dialog has a native window.
    if (event->button() == Qt::LeftButton && grip.contains(event->position().toPoint()) && windowHandle())
    {
        // The window system takes over the drag from here, so the press is not passed to the base
        // class.
        windowHandle()->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
        return;
    }
    ::QDialog::mousePressEvent(event);
}

void QDialog::contextMenuEvent(QContextMenuEvent* event)
{
    // popup returns at once, which works because the menu is a member and outlives this call.
    m_systemMenu.popup(event->globalPos());
}

} // namespace Kve
