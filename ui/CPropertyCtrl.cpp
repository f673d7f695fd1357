/*
 * Hosts one window: SetContent stores it, RecalcLayout stretches it over the client area, and
 * DestroyContent or the destructor deletes it.
 */
#include "ui/CPropertyCtrl.h"

#include <QPainter>
#include <QTabWidget>

CPropertyCtrl::CPropertyCtrl(QWidget* parent) : QWidget(parent)
{
    DestroyOwnContent();
}

CPropertyCtrl::~CPropertyCtrl()
{
    DestroyOwnContent();
}

void CPropertyCtrl::DestroyContent()
{
    DestroyOwnContent();
}

void CPropertyCtrl::DestroyOwnContent()
{
    if (m_content)
    {
        if (auto* sheet = qobject_cast<QTabWidget*>(m_content); sheet && sheet->count() > 0)
        {
            // Each removal shifts the later tabs down, so the same index is taken again: with five
            // pages and page 1 active, after is 2 and three pages go from there.
            const int after = sheet->currentIndex() + 1;
            while (sheet->count() > after)
            {
                QWidget* page = sheet->widget(after);
                sheet->removeTab(after);
                delete page;
            }
            while (sheet->count() > 0)
            {
                QWidget* page = sheet->widget(0);
                sheet->removeTab(0);
                delete page;
            }
        }
        delete m_content;
        m_content = nullptr;
    }
    // Read again on each call, so the constructor gets its first colour from here too.
    m_backColor = palette().color(QPalette::Button);
}

bool CPropertyCtrl::RecalcLayout()
{
    if (!m_content)
        return false;
    m_content->setGeometry(rect());
    m_content->show();
    return true;
}

void CPropertyCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backColor);
}
