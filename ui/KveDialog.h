#pragma once
// Base of the editor's own dialogs: extra entries in the window menu (the
// dialog's context menu here), a size grip in the bottom-right corner, the
// window placement and rectangle remembered in the settings store, cursor
// tracking, a minimised start, translucency and a hideable caption.

#include "core/ISettingsProvider.h"

#include <QDialog>
#include <QMenu>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QTimer;

namespace Kve
{

struct SystemMenuEntry
{
    std::uint32_t textId = 0;
    std::uint32_t command = 0;
    bool separatorBefore = true;
};

class QDialog : public ::QDialog
{
    Q_OBJECT

public:
    explicit QDialog(QWidget* parent = nullptr, bool trackCursor = false);
    ~QDialog() override;

    /// Appends the entries to the window menu, starts cursor tracking when
    /// asked for at construction.
    bool OnInitDialog(SystemMenuEntry e1 = {}, SystemMenuEntry e2 = {}, SystemMenuEntry e3 = {},
                      SystemMenuEntry e4 = {});
    void AppendSystemMenuEntry(SystemMenuEntry entry);
    void RemoveCloseCommand();
    void RemoveSizeCommands();
    void SetSettingsSection(int product, int module, const char* section);
    bool CheckSettings(bool create);
    bool RestorePlacement(bool anySize);
    void SavePlacement();
    /// With `notSmaller`, a stored rectangle narrower or lower than the
    /// window is ignored (false), so the window never opens below its size.
    bool RestoreRectangle(bool notSmaller = false);
    void SaveRectangle();
    /// 0 % opaque, 100 % nearly clear (alpha 1); the alpha set is kept in
    /// Alpha().
    bool SetTransparency(int percent);
    int Alpha() const { return m_alpha; }
    void ShowCaption(bool show);
    /// The grip's rectangle; returns its height.
    int GetSizeGripRect(QRect& rect) const;
    void SetStartMinimised(bool minimised) { m_startMinimised = minimised; }

    /// The window menu: its actions carry their command in data().
    QMenu& SystemMenu() { return m_systemMenu; }
    ISettingsProvider* Settings() const { return m_settings.get(); }
    /// The monitors placements are kept on (the primary first); tests set them.
    static void SetMonitors(std::vector<WindowRect> monitors);

    static constexpr std::uint32_t kScClose = 0xF060;
    static constexpr std::uint32_t kScMaximize = 0xF030;
    static constexpr std::uint32_t kScSize = 0xF000;

signals:
    void SystemCommand(std::uint32_t command);

protected:
    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}
    /// The text of a window-menu entry (the program's string resources).
    virtual std::string LoadMenuText(std::uint32_t id) const;
    void OnTimer();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void RemoveCommand(std::uint32_t command);

    std::string m_section;
    std::unique_ptr<ISettingsProvider> m_settings;
    bool m_trackCursor = false;
    bool m_cursorInside = false;
    int m_transparency = -1;
    int m_alpha = 255;
    bool m_captionShown = true;
    bool m_startMinimised = false;
    QMenu m_systemMenu;
    QTimer* m_timer = nullptr;
};

} // namespace Kve
