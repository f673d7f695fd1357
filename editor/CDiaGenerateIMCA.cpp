/*
 * Builds a dialog of two property grids that edit one generator, and closes with acceptance only
 * when the settings pass a check. Each grid shows a model built over the same generator and
 * sources. A change in either grid refills the data grid and its title. The dialog neither loads
 * nor stores settings and does not generate the layout here.
 */
#include "editor/CDiaGenerateIMCA.h"

#include "core/MessageNotifier.h"
#include "editor/CPropertyGridView.h"
#include "editor/EditorTips.h"
#include "editor/GeneratorDialogFrame.h"
#include "ui/CHyperlinkStatic.h"
#include "ui/DialogControlHelpers.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QVBoxLayout>

CDiaGenerateIMCA::CDiaGenerateIMCA(ImcaSources sources, QWidget* parent)
    : QDialog(parent), m_sources(std::move(sources))
{
    setWindowTitle(QStringLiteral("Inter-Vessel Survey Data Standard Telemetry Protocol "));
    setMinimumSize(458, 332);
    // The models get the member m_sources because the constructor's parameter has already been
    // moved from. Both members are declared before the models, so they are destroyed after them.
    m_general = std::make_unique<ImcaGeneralModel>(m_generator, m_sources);
    m_data = std::make_unique<ImcaDataModel>(m_generator, m_sources);
    m_generalGrid = new CPropertyGridView(*m_general, this);
    m_dataGrid = new CPropertyGridView(*m_data, this);
    m_generalGrid->ShowTips(EditorTipsShown(parent));
    SetDlgItemId(m_generalGrid, 1028);
    SetDlgItemId(m_dataGrid, 1029);
    auto* general = MakeItemGroup(QStringLiteral("General"), 1030, m_generalGrid, this);
    // Starts untitled, because the title depends on the settings; Refresh at the end of the
    // constructor sets it.
    m_dataGroup = MakeItemGroup(QString(), 1031, m_dataGrid, this);
    auto* link = new CHyperlinkStatic(QStringLiteral("More about IMCA..."), this);
    link->SetLinkTarget(QStringLiteral("https://www.imca-int.com"));
    link->setMinimumHeight(20);
    SetDlgItemId(link, 1008);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Generate"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    AddGeneratorHelpAndIcon(*this, *buttons, 10017, 104);
    // QDialog::accept is virtual, so this connection reaches the override below and its check.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(general);
    layout->addWidget(m_dataGroup, 1);
    layout->addWidget(link);
    layout->addWidget(buttons);
    // The message type decides which data rows are shown.
    auto refreshData = [this]
    {
        m_dataGrid->Fill();
        m_dataGroup->setTitle(QString::fromLatin1(m_data->GroupTitle().c_str()));
    };
    connect(m_generalGrid, &CPropertyGridView::Changed, this, refreshData);
    connect(m_dataGrid, &CPropertyGridView::Changed, this, refreshData);
    Refresh();
}

CDiaGenerateIMCA::~CDiaGenerateIMCA() = default;

void CDiaGenerateIMCA::Refresh()
{
    // The observations are reloaded before the grids are filled, so that the rows are built from
    // the reloaded data.
    m_data->ReloadObservations();
    m_generalGrid->Fill();
    m_dataGrid->Fill();
    m_dataGroup->setTitle(QString::fromLatin1(m_data->GroupTitle().c_str()));
}

void CDiaGenerateIMCA::accept()
{
    // An empty string means the settings can be used. Otherwise the early return skips
    // QDialog::accept, so the dialog stays open with the entries as they are.
    const std::string problem = CompleteImcaSettings(m_generator);
    if (!problem.empty())
    {
        Kve::ShowMessage(problem, "IMCA", Kve::kMbOk | Kve::kMbIconInformation);
        return;
    }
    QDialog::accept();
}
