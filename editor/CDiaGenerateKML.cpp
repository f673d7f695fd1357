/*
 * Edits the settings of a generator through two grids and keeps them in an optional store. The
 * settings are loaded before the models and grids are built, and written back only after
 * "Generate" has passed validation. A change in the general grid refills the position grid. Cancel
 * closes the dialog without touching the store.
 */
#include "editor/CDiaGenerateKML.h"

#include "core/MessageNotifier.h"
#include "editor/CPropertyGridView.h"
#include "editor/EditorTips.h"
#include "editor/GeneratorDialogFrame.h"
#include "ui/CHyperlinkStatic.h"
#include "ui/DialogControlHelpers.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

CDiaGenerateKML::CDiaGenerateKML(Kve::ISettingsProvider* store, KmlSourceChoices choices,
                                 QWidget* parent)
    : QDialog(parent), m_store(store)
{
    setWindowTitle(QStringLiteral("KML Generator"));
    setMinimumSize(328, 282);
    // Without a store the generator keeps the settings it was constructed with. Loading comes
    // first so that the first fill of the grids shows the stored values.
    if (m_store)
        m_generator.LoadSettings(*m_store);
    // Both models work on the same settings object inside m_generator, which is declared before
    // them and therefore destroyed after them.
    m_general = std::make_unique<KmlGeneralModel>(m_generator.settings);
    m_position = std::make_unique<KmlPositionModel>(m_generator.settings, std::move(choices));
    m_generalGrid = new CPropertyGridView(*m_general, this);
    m_positionGrid = new CPropertyGridView(*m_position, this);
    m_generalGrid->ShowTips(EditorTipsShown(parent));
    SetDlgItemId(m_generalGrid, 1028);
    SetDlgItemId(m_positionGrid, 1029);
    // The type decides which position rows are shown.
    connect(m_generalGrid, &CPropertyGridView::Changed, m_positionGrid, &CPropertyGridView::Fill);

    auto* link = new CHyperlinkStatic(QStringLiteral("More about KML..."), this);
    link->SetLinkTarget(QStringLiteral("https://developers.google.com/kml/documentation"));
    link->setMinimumHeight(20);
    SetDlgItemId(link, 1008);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Generate"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    AddGeneratorHelpAndIcon(*this, *buttons, 10024, 10025);
    // The call is virtual, so the button runs the validating accept below.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    // Both groups get stretch 1 and share the spare height, while the rows below them take none.
    layout->addWidget(MakeItemGroup(QStringLiteral("General"), 1030, m_generalGrid, this), 1);
    layout->addWidget(MakeItemGroup(QStringLiteral("Select the Position Source for the Trajectory (Tour)"), 1031,
                                m_positionGrid, this),
                      1);
    layout->addWidget(link);
    layout->addWidget(buttons);
    m_generalGrid->Fill();
    m_positionGrid->Fill();
}

CDiaGenerateKML::~CDiaGenerateKML() = default;

void CDiaGenerateKML::accept()
{
    // Any text returned here is the reason for refusal. Returning before the save and
    // QDialog::accept leaves the store unchanged and the dialog open.
    const std::string problem = ValidateKmlSettings(m_generator);
    if (!problem.empty())
    {
        Kve::ShowMessage(problem, "KML Generator", Kve::kMbOk | Kve::kMbIconInformation);
        return;
    }
    if (m_store)
        m_generator.SaveSettings(*m_store);
    QDialog::accept();
}
