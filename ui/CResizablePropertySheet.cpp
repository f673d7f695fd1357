/*
 * Builds a tabbed sheet or wizard around pages collected beforehand and keeps it laid out as its
 * size changes. OnInitDialog does the one-time work for both DoModal and showEvent: it reads the
 * page list and wizard flag, makes the controls and records the built client size. Later resizes
 * are measured against that size, for the pages through GetPageRect and for the other controls
 * through m_resizer. Tabs, Back and Next all end in SetActivePage, which keeps page, tab and
 * button states in step.
 */
#include "ui/CResizablePropertySheet.h"

#include "core/TextFields.h"
#include "ui/WinRect.h"

#include <QFrame>
#include <QPushButton>
#include <QTabBar>

#include <algorithm>

namespace
{

constexpr int kMargin = 7;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
const QSize kMinimumPage(212, 140);

} // namespace

CResizablePropertySheet::CResizablePropertySheet(const QString& caption, QWidget* parent, int firstPage)
    : Kve::QDialog(parent), m_active(firstPage)
{
    setWindowTitle(caption);
    // A resizable frame with a caption and a window menu.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false); // the base paints its own grip
}

CResizablePropertySheet::CResizablePropertySheet(int captionId, QWidget* parent, int firstPage)
    : CResizablePropertySheet(QString::fromStdString(LoadResourceString(captionId)), parent, firstPage)
{
}

CResizablePropertySheet::~CResizablePropertySheet() = default;

void CResizablePropertySheet::AddPage(QWidget* page, const QString& title)
{
    // Reparenting makes the sheet delete the page along with itself; the page stays hidden until
    // SetActivePage picks it.
    page->setParent(this);
    page->hide();
    m_pages.push_back({page, title});
}

void CResizablePropertySheet::SetRegistryKeys(int product, int module, const char* section)
{
    SetSettingsSection(product, module, section);
}

void CResizablePropertySheet::AddSystemMenuItem(std::uint32_t stringId, std::uint32_t command)
{
    AppendSystemMenuEntry({stringId, command, true});
}

QWidget* CResizablePropertySheet::GetDlgItem(int id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

QWidget* CResizablePropertySheet::GetActivePage() const
{
    // The constructor stores firstPage unchecked and only OnInitDialog clamps it, so the index may
    // be out of range here.
    return m_active >= 0 && m_active < GetPageCount() ? m_pages[std::size_t(m_active)].widget : nullptr;
}

QWidget* CResizablePropertySheet::MakeButton(int id, const QString& text)
{
    auto* button = new QPushButton(text, this);
    connect(button, &QPushButton::clicked, this, [this, id] { OnButton(id); });
    m_controls[id] = button;
    return button;
}

void CResizablePropertySheet::BuildControls()
{
    QSize page = kMinimumPage;
    // A page without a layout has no size hint: its designed size is its
    // minimum size.
    for (const Page& p : m_pages)
        page = page.expandedTo(p.widget->sizeHint()).expandedTo(p.widget->minimumSize());
    const int tabHeight = m_wizard ? 0 : 24;
    // The button row can outweigh the page: a tabbed sheet with a page 212 wide needs 212 + 14 + 8
    // = 234, but four buttons need 300 + 18 + 14 = 332, so it gets 332.
    const int width = std::max(page.width() + 2 * kMargin + (m_wizard ? 0 : 8),
                               4 * kButtonWidth + 3 * kButtonGap + 2 * kMargin);
    if (!m_wizard)
    {
        // The tab control: a panel with the tabs along its top; the pages lie
        // over the panel's inside.
        auto* panel = new QFrame(this);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setGeometry(kMargin, kMargin, width - 2 * kMargin, page.height() + tabHeight + 8);
        m_tabs = new QTabBar(panel);
        for (const Page& p : m_pages)
            m_tabs->addTab(p.title);
        m_tabs->setGeometry(0, 0, panel->width(), tabHeight);
        // Connected after the tabs are added: the first addTab makes tab 0 current and emits
        // currentChanged, which would overwrite the requested first page in m_active.
        connect(m_tabs, &QTabBar::currentChanged, this, &CResizablePropertySheet::SetActivePage);
        m_controls[kIdTabControl] = panel;
        // In the sheet's co-ordinates, as the pages are children of the sheet and not of the
        // panel.
        m_pageRect = QRect(kMargin + 4, kMargin + tabHeight + 4, panel->width() - 8, page.height());
    }
    else
        m_pageRect = QRect(0, 0, width, page.height() + kMargin);
    const int lineY = WinBottom(m_wizard ? m_pageRect : m_controls[kIdTabControl]->geometry()) + kMargin;
    if (m_wizard)
    {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setGeometry(0, lineY - kMargin / 2 - 1, width, 2);
        m_controls[kIdLine] = line;
    }
    const int buttonY = lineY + (m_wizard ? kMargin / 2 : 0);
    std::vector<std::pair<int, QString>> buttons;
    if (m_wizard)
        buttons = {{kIdBack, tr("< &Back")}, {kIdNext, tr("&Next >")}, {kIdFinish, tr("Finish")},
                   {kIdCancel, tr("Cancel")}};
    else
        buttons = {{kIdOk, tr("OK")}, {kIdCancel, tr("Cancel")}, {kIdApply, tr("&Apply")}};
    // Starts the row so that its last button ends at the right margin: for width 332 and three
    // buttons x is 332 - 7 - 243 + 6 = 88, and the third button spans 250 to 325.
    int x = width - kMargin - int(buttons.size()) * (kButtonWidth + kButtonGap) + kButtonGap;
    for (const auto& [id, text] : buttons)
    {
        MakeButton(id, text)->setGeometry(x, buttonY, kButtonWidth, kButtonHeight);
        x += kButtonWidth + kButtonGap;
    }
    resize(width, buttonY + kButtonHeight + kMargin);
}

bool CResizablePropertySheet::OnInitDialog()
{
    if (m_initialised)
        return true;
    // Set before the build, so a show event or another call arriving meanwhile returns at once.
    m_initialised = true;
    Kve::QDialog::OnInitDialog();
    BuildControls();
    // Taken after BuildControls has resized the sheet, since GetPageRect measures growth from it
    // and the minimum size comes from it.
    m_initialClient = rect();
    for (int id : {kIdApply, kIdBack, kIdNext, kIdFinish, kIdOk, kIdHelp, kIdCancel})
        m_resizer.Add(GetDlgItem(id), CDlgItemResizer::kRight | CDlgItemResizer::kBottom);
    m_resizer.Add(GetDlgItem(kIdTabControl), CDlgItemResizer::kLeft | CDlgItemResizer::kRight |
                                                 CDlgItemResizer::kTop | CDlgItemResizer::kBottom);
    for (int id : {kIdLine, kIdHeader})
        m_resizer.Add(GetDlgItem(id),
                      CDlgItemResizer::kLeft | CDlgItemResizer::kRight | CDlgItemResizer::kBottom);
    setMinimumSize(m_initialClient.size());
    // The inner max keeps the upper bound at 0 without pages, as clamp needs a range that is not
    // reversed; with three pages a first page of 9 becomes 2.
    m_active = std::clamp(m_active, 0, std::max(0, GetPageCount() - 1));
    SetActivePage(m_active);
    return true;
}

int CResizablePropertySheet::DoModal()
{
    OnInitDialog();
    return exec();
}

QRect CResizablePropertySheet::GetPageRect() const
{
    // A sheet built 332 wide with a page area of 310 and now 400 wide has dx 68, so the page gets
    // 378; the top left corner stays put.
    const int dx = width() - m_initialClient.width();
    const int dy = height() - m_initialClient.height();
    return QRect(m_pageRect.topLeft(), QSize(m_pageRect.width() + dx, m_pageRect.height() + dy));
}

void CResizablePropertySheet::SetActivePage(int index)
{
    // Back and Next pass the neighbouring index unchecked, so stepping past either end stops here.
    if (index < 0 || index >= GetPageCount())
        return;
    m_active = index;
    for (int i = 0; i < GetPageCount(); ++i)
        m_pages[std::size_t(i)].widget->setVisible(i == index);
    // A page shown for the first time starts at its own size.
    m_pages[std::size_t(index)].widget->setGeometry(GetPageRect());
    // Setting the tab emits currentChanged and enters this method again; the comparison ends that
    // second pass.
    if (m_tabs && m_tabs->currentIndex() != index)
        m_tabs->setCurrentIndex(index);
    if (m_wizard)
    {
        if (QWidget* back = GetDlgItem(kIdBack))
            back->setEnabled(index > 0);
        if (QWidget* next = GetDlgItem(kIdNext))
            next->setEnabled(index + 1 < GetPageCount());
    }
}

void CResizablePropertySheet::OnButton(int id)
{
    switch (id)
    {
    case kIdBack: SetActivePage(m_active - 1); break;
    case kIdNext: SetActivePage(m_active + 1); break;
    case kIdOk:
    case kIdFinish: accept(); break;
    case kIdCancel: reject(); break;
    default: break;
    }
}

void CResizablePropertySheet::resizeEvent(QResizeEvent* event)
{
    Kve::QDialog::resizeEvent(event);
    QRect grip;
    GetSizeGripRect(grip);
    update(grip);
    // Before the build there is no starting size to measure growth from.
    if (!m_initialised)
        return;
    if (GetDlgItem(kIdTabControl) || m_wizard)
        for (const Page& p : m_pages)
            p.widget->setGeometry(GetPageRect());
    m_resizer.Resize(this);
}

void CResizablePropertySheet::showEvent(QShowEvent* event)
{
    OnInitDialog();
    Kve::QDialog::showEvent(event);
}
