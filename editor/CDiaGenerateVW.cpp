/*
 * Edits a generator's settings and the counts of profilers and sensors through two grids over
 * shared data. The order in the constructor matters: stored settings are loaded first, the counts
 * are derived from them, and then the models are built over both. A change in the general grid
 * refills the systems grid. Accepting completes the settings from the counts and sources before
 * they are saved, so a refused attempt writes nothing to the store.
 */
#include "editor/CDiaGenerateVW.h"

#include "core/MessageNotifier.h"
#include "editor/CPropertyGridView.h"
#include "ui/CHyperlinkStatic.h"
#include "editor/GeneratorDialogFrame.h"
#include "ui/DialogControlHelpers.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

constexpr const char* kDescription = "Quickly generate two layouts in order to export raw profiler "
                                     "data to\nVisualSoft's VisualEdit Professional data "
                                     "processing software:\n\n* Layout XP for exporting "
                                     "Cross-Profile files\n\n* Layout RAWSURVEY for exporting Raw "
                                     "Survey data files\n";

} // namespace

CDiaGenerateVW::CDiaGenerateVW(Kve::ISettingsProvider* store, VisualEditSources sources,
                               QWidget* parent)
    : QDialog(parent), m_store(store), m_sources(std::move(sources))
{
    setWindowTitle(QStringLiteral("Visual Works"));
    setMinimumSize(330, 330);
    if (m_store)
        m_generator.LoadSettings(*m_store);
    // The profiler count follows the loaded list but stays within 1 to 3: an empty list gives 1,
    // two entries give 2 and five give 3. The cast is needed because std::clamp wants one type for
    // all its arguments.
    m_counts.profilers = std::clamp(static_cast<int>(m_generator.settings.profilers.size()), 1, 3);
    m_counts.sensors = 0;
    m_general = std::make_unique<VisualEditGeneralModel>(m_generator, m_counts, m_sources.vessels);
    // Both models share m_counts, so a count edited in one grid is available to the other. The
    // sources come from the member, as the parameter has been moved from.
    m_systems = std::make_unique<VisualEditSystemsModel>(m_generator, m_counts, m_sources);
    m_generalGrid = new CPropertyGridView(*m_general, this);
    m_systemsGrid = new CPropertyGridView(*m_systems, this);
    SetDlgItemId(m_generalGrid, 1028);
    SetDlgItemId(m_systemsGrid, 1029);
    connect(m_generalGrid, &CPropertyGridView::Changed, m_systemsGrid, &CPropertyGridView::Fill);

    auto* description = new QLabel(QString::fromLatin1(kDescription), this);
    SetDlgItemId(description, 1054);
    auto* link = new CHyperlinkStatic(QStringLiteral("About Visual Soft..."), this);
    link->SetLinkTarget(QStringLiteral("https://www.visualsoft.co.uk"));
    link->setMinimumSize(140, 20);
    SetDlgItemId(link, 1008);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Generate"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    AddGeneratorHelpAndIcon(*this, *buttons, 10026, 10027);
    // Virtual dispatch leads from here to the accept below, not straight to the base class.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeItemGroup(QStringLiteral("General"), 1030, m_generalGrid, this));
    // Only this group has a stretch factor, so it takes the extra height when the dialog grows.
    layout->addWidget(MakeItemGroup(QStringLiteral("Properties"), 1031, m_systemsGrid, this), 1);
    layout->addWidget(description);
    layout->addWidget(link, 0, Qt::AlignRight);
    layout->addWidget(buttons);
    m_generalGrid->Fill();
    m_systemsGrid->Fill();
}

CDiaGenerateVW::~CDiaGenerateVW() = default;

void CDiaGenerateVW::accept()
{
    // Works on the counts as well as the settings, since the number of systems in use is kept
    // outside the generator.
    const std::string problem = CompleteVisualEditSettings(m_generator, m_counts, m_sources);
    if (!problem.empty())
    {
        Kve::ShowMessage(problem, "Visual Works", Kve::kMbOk | Kve::kMbIconInformation);
        return;
    }
    // Saving comes after the check, so the store receives the completed settings. With no store
    // they last only as long as the dialog's generator.
    if (m_store)
        m_generator.SaveSettings(*m_store);
    QDialog::accept();
}
