/*
 * Holds three option pages in tabs and prepares each one only when it is first shown. The caller
 * fills the public members between construction and exec, so no page is initialised in the
 * constructor. Showing a tab calls EnsureInitialised, and accept applies just the pages that went
 * through it; Cancel applies none.
 */
#include "editor/CSheetGeneralSettings.h"

#include "editor/CPropGenDefaults.h"
#include "editor/CPropGenSetColors.h"
#include "editor/CPropGenView.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

CGeneralSettingsPage::CGeneralSettingsPage(CSheetGeneralSettings& sheet) : m_sheet(sheet) {}

void CGeneralSettingsPage::EnsureInitialised()
{
    if (m_initialised)
        return;
    // Set before InitDialog so that a nested call during the set-up returns at once.
    m_initialised = true;
    InitDialog();
}

CSheetGeneralSettings::CSheetGeneralSettings(int startPage, QWidget* parent)
    : QDialog(parent), ActivePage(startPage), m_tabs(new QTabWidget(this))
{
    setWindowTitle(QStringLiteral("View Properties"));
    m_pages[0] = new CPropGenView(*this);
    m_pages[1] = new CPropGenSetColors(*this);
    m_pages[2] = new CPropGenDefaults(*this);
    m_tabs->addTab(m_pages[0], QStringLiteral("General"));
    m_tabs->addTab(m_pages[1], QStringLiteral("Colors"));
    m_tabs->addTab(m_pages[2], QStringLiteral("Defaults"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after the tabs are added, because adding the first tab already makes it current
    // and would initialise its page before the caller has filled the settings.
    connect(m_tabs, &QTabWidget::currentChanged, this,
            [this](int index)
            {
                // Qt reports -1 when no tab is current.
                if (index < 0 || index > 2)
                    return;
                m_pages[index]->EnsureInitialised();
                ActivePage = index;
            });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
}

CSheetGeneralSettings::~CSheetGeneralSettings() = default;

int CSheetGeneralSettings::exec()
{
    const int start = ActivePage >= 0 && ActivePage <= 2 ? ActivePage : 0;
    m_tabs->setCurrentIndex(start);
    // Needed besides the signal: tab 0 is already current after construction, so
    // setCurrentIndex(0) reports no change.
    m_pages[start]->EnsureInitialised();
    ActivePage = start;
    return QDialog::exec();
}

void CSheetGeneralSettings::accept()
{
    for (CGeneralSettingsPage* page : m_pages)
        if (page->IsInitialised())
            page->Apply();
    QDialog::accept();
}
