#include "editor/CMaskFormatPage.h"

#include "editor/NumberFormatSamples.h"
#include "ui/CHyperlinkStatic.h"
#include "ui/DialogControlHelpers.h"
#include "ui/GridDraw.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

constexpr int kMaskId = 1005;
constexpr int kTestId = 1014;
constexpr int kDescriptionId = 1009;
constexpr int kLinkId = 1008;
constexpr int kFirstLabelId = 1015;
constexpr int kFirstResultId = 1006;

} // namespace

CMaskFormatPage::CMaskFormatPage(CSheetFormatSpecifier& sheet, const Shape& shape)
    : CFormatPage(sheet)
{
    auto* layout = new QVBoxLayout(this);
    auto* maskLabel = new QLabel(QString::fromLatin1(shape.maskLabel), this);
    layout->addWidget(maskLabel);
    auto* maskRow = new QHBoxLayout;
    m_mask = new QLineEdit(this);
    maskLabel->setBuddy(m_mask);
    m_test = new QPushButton(QStringLiteral("&Test"), this);
    m_test->setDefault(true);
    SetDlgItemId(m_mask, kMaskId);
    SetDlgItemId(m_test, kTestId);
    maskRow->addWidget(m_mask, 1);
    maskRow->addWidget(m_test);
    layout->addLayout(maskRow);

    auto* sample = new QGroupBox(QStringLiteral("Sample"), this);
    auto* grid = new QGridLayout(sample);
    for (int i = 0; i < shape.resultCount && i < 2; ++i)
    {
        m_labels[i] = new QLabel(sample);
        SetDlgItemId(m_labels[i], kFirstLabelId + i);
        grid->addWidget(m_labels[i], i, 0);
        if (shape.multiLineResult)
        {
            m_multiLine = new QPlainTextEdit(sample);
            m_multiLine->setReadOnly(true);
            m_multiLine->setMaximumHeight(60);
            SetDlgItemId(m_multiLine, kFirstResultId);
            grid->addWidget(m_multiLine, i + 1, 0, 1, 2);
            break;
        }
        m_results[i] = new QLineEdit(sample);
        m_results[i]->setReadOnly(true);
        SetDlgItemId(m_results[i], kFirstResultId + i);
        grid->addWidget(m_results[i], i, 1);
    }
    layout->addWidget(sample);

    auto* explanation = new QGroupBox(QStringLiteral("Explanation"), this);
    auto* explanationLayout = new QVBoxLayout(explanation);
    auto* description = new QPlainTextEdit(QString::fromLatin1(shape.description), explanation);
    description->setReadOnly(true);
    SetDlgItemId(description, kDescriptionId);
    explanationLayout->addWidget(description);
    if (shape.link)
    {
        auto* link = new CHyperlinkStatic(QStringLiteral("More explanation..."), explanation);
        link->SetLinkTarget(QString::fromLatin1(shape.link));
        link->setMinimumHeight(20);
        SetDlgItemId(link, kLinkId);
        explanationLayout->addWidget(link);
    }
    layout->addWidget(explanation, 1);

    m_mask->installEventFilter(this);
    connect(m_mask, &QLineEdit::textChanged, m_test, [this] { m_test->setEnabled(true); });
    connect(m_test, &QPushButton::clicked, this, [this] { PreviewWithFocus(); });
}

std::string CMaskFormatPage::Mask() const
{
    return QStringToAnsi(m_mask->text());
}

std::string CMaskFormatPage::Result(int index) const
{
    if (m_multiLine)
        return index == 0 ? QStringToAnsi(m_multiLine->toPlainText()) : std::string();
    return index >= 0 && index < 2 && m_results[index]
               ? QStringToAnsi(m_results[index]->text())
               : std::string();
}

void CMaskFormatPage::SetMask(const std::string& mask)
{
    SetFieldText(m_mask, AnsiToQString(mask));
}

void CMaskFormatPage::SetResult(int index, const std::string& label, const std::string& text)
{
    if (index < 0 || index >= 2)
        return;
    if (m_labels[index])
        m_labels[index]->setText(AnsiToQString(label));
    if (m_multiLine && index == 0)
        m_multiLine->setPlainText(AnsiToQString(text));
    else if (m_results[index])
        SetFieldText(m_results[index], AnsiToQString(text));
}

void CMaskFormatPage::SetResultUtf8(int index, const std::string& text)
{
    if (index < 0 || index >= 2)
        return;
    if (m_multiLine && index == 0)
        m_multiLine->setPlainText(QString::fromStdString(text));
    else if (m_results[index])
        SetFieldText(m_results[index], QString::fromStdString(text));
}

bool CMaskFormatPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_mask || event->type() != QEvent::KeyPress)
        return CFormatPage::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // (a key press reaches the edit only when no enabled shortcut took it)
    if (modifiers != Qt::AltModifier || key->text().isEmpty())
        return false;
    if (QKeySequence(key->keyCombination()) == QKeySequence::mnemonic(m_test->text()) && m_test->isVisible())
        PreviewWithFocus();
    return true;
}

void CMaskFormatPage::PreviewWithFocus()
{
    Preview();
    m_test->setEnabled(false);
    m_mask->setFocus();
    m_mask->selectAll();
}

bool CMaskFormatPage::PreviewAccepted()
{
    Preview();
    if (Result(0) != kErrorSample)
        return true;
    ShowInvalidSpecifierMessage();
    m_mask->setFocus();
    m_mask->selectAll();
    return false;
}
