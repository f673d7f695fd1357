/*
 * Runs a dialog around a single page that matches its kind. The constructor creates the page, the
 * caller fills the members, and exec then builds the widgets and initialises the page from
 * BuildPage. OK passes through accept, where the page can refuse, and Cancel through reject, which
 * tells the page first.
 */
#include "editor/CSheetFormatSpecifier.h"

#include "editor/CFormatPage.h"
#include "editor/FormatTabImages.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QWhatsThis>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

CSheetFormatSpecifier::CSheetFormatSpecifier(int kind, std::uint32_t itemFlags, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_integerItem((itemFlags & 32u) != 0)
{
    setWindowTitle(QStringLiteral("User Defined Format Specifiers"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    // Created here rather than in BuildPage so that the caller can reach the page through GetPage
    // before exec. The page gets the sheet after kind and integer flag are set.
    m_page = CreateFormatPage(*this);
}

const char* CSheetFormatSpecifier::PageCaption(int kind)
{
    // Indexed by kind, so the order is fixed and the count must stay LastKind + 1: kind 6 gives
    // "Translate", kind 11 an empty text.
    static const char* const captions[] = {"Text",  "Number",    "Time / Date",  "Lat / Lon",
                                           "Delimiter", "Operator", "Translate", "File Name",
                                           "Presentation", "Events", "Font"};
    return IsValidKind(kind) ? captions[kind] : "";
}

bool CSheetFormatSpecifier::event(QEvent* event)
{
    // Help (F1 or the title bar's help button) is taken and shows nothing.
    switch (event->type())
    {
    case QEvent::EnterWhatsThisMode:
        QWhatsThis::leaveWhatsThisMode();
        return true;
    case QEvent::WhatsThis:
    case QEvent::QueryWhatsThis:
        return true;
    default:
        return QDialog::event(event);
    }
}

int CSheetFormatSpecifier::exec()
{
    BuildPage();
    return QDialog::exec();
}

void CSheetFormatSpecifier::accept()
{
    if (m_page && !m_page->Apply())
        return;
    QDialog::accept();
}

void CSheetFormatSpecifier::reject()
{
    if (m_page)
        m_page->Cancel();
    QDialog::reject();
}

void CSheetFormatSpecifier::BuildPage()
{
    // An existing layout means the sheet was built before, so a second exec neither adds widgets
    // twice nor initialises the page again.
    if (layout())
        return;
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    auto* pageLayout = new QVBoxLayout(page);
    if (m_page)
    {
        m_page->setParent(page);
        pageLayout->addWidget(m_page);
        // Giving a widget a new parent hides it in Qt, so it has to be shown again.
        m_page->show();
        m_page->InitDialog();
    }
    pageLayout->addStretch();
    if (IsValidKind(m_kind))
        tabs->addTab(page, FormatTabImage(m_kind), QString::fromLatin1(PageCaption(m_kind)));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept and reject are virtual, so these connections reach the overrides of this class and
    // with them the page.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* sheetLayout = new QVBoxLayout(this);
    sheetLayout->addWidget(tabs);
    sheetLayout->addWidget(buttons);
    if (m_page)
        m_page->SetActive();
}
