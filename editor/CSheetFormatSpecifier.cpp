#include "editor/CSheetFormatSpecifier.h"

#include "editor/CFormatPage.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

CSheetFormatSpecifier::CSheetFormatSpecifier(int kind, std::uint32_t itemFlags, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_integerItem((itemFlags & 32u) != 0)
{
    setWindowTitle(QStringLiteral("User Defined Format Specifiers"));
    m_page = CreateFormatPage(*this);
}

const char* CSheetFormatSpecifier::PageCaption(int kind)
{
    static const char* const captions[] = {"Text",  "Number",    "Time / Date",  "Lat / Lon",
                                           "Delimiter", "Operator", "Translate", "File Name",
                                           "Presentation", "Events", "Font"};
    return IsValidKind(kind) ? captions[kind] : "";
}

int CSheetFormatSpecifier::exec()
{
    BuildPage();
    const int result = QDialog::exec();
    if (result == QDialog::Accepted)
        TakeOver();
    return result;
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
    if (layout())
        return;
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    auto* pageLayout = new QVBoxLayout(page);
    if (m_kind == FileNameKind)
    {
        m_text = new QLineEdit(QString::fromLocal8Bit(fullFileText.c_str()), page);
        m_utc = new QCheckBox(QStringLiteral("UTC Time (when using time format specifier)"), page);
        m_static = new QCheckBox(QStringLiteral("Static Time (when using time format specifier)"), page);
        m_utc->setChecked(utcTime);
        m_static->setChecked(staticTime);
        pageLayout->addWidget(m_text);
        pageLayout->addWidget(m_utc);
        pageLayout->addWidget(m_static);
    }
    else if (m_kind == EventKind)
    {
        m_text = new QLineEdit(QString::number(eventMask), page);
        pageLayout->addWidget(m_text);
    }
    else if (m_page)
    {
        m_page->setParent(page);
        pageLayout->addWidget(m_page);
        m_page->show();
        m_page->InitDialog();
    }
    pageLayout->addStretch();
    if (IsValidKind(m_kind))
        tabs->addTab(page, QString::fromLatin1(PageCaption(m_kind)));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* sheetLayout = new QVBoxLayout(this);
    sheetLayout->addWidget(tabs);
    sheetLayout->addWidget(buttons);
    if (m_page)
        m_page->SetActive();
}

void CSheetFormatSpecifier::TakeOver()
{
    if (m_kind == FileNameKind && m_text)
    {
        fullFileText = m_text->text().toLocal8Bit().toStdString();
        utcTime = m_utc->isChecked();
        staticTime = m_static->isChecked();
    }
    else if (m_kind == EventKind && m_text)
    {
        bool ok = false;
        const int value = m_text->text().trimmed().toInt(&ok);
        eventMask = ok ? value : 0;
    }
}
