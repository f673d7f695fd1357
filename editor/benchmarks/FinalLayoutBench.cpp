// The final layout page on 5 000 output items against the same texts in a
// QStandardItemModel shown by a QTableView, in the same run.
// Target: the page within twice the table view's time.
#include "editor/CPropertyLayout.h"
#include "editor/EditorSettings.h"
#include "editor/IEditorPageHost.h"
#include "editor/TemplateDatabase.h"
#include "layout/CRynexDefaultProperty.h"
#include "layout/CRynexXml.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

// A multiple of the five item ids used below, so each id occurs exactly 1000 times.
constexpr int kItems = 5000;

// Must run before any widget is created. The application is built on the first call and never
// deleted, so both benchmarks share it. QApplication keeps references to argc and argv, which is
// why they are static as well.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "kve_editor_bench";
    static char* argv[] = {name, nullptr};
    // Has to precede the constructor, which picks the platform plugin. A platform already set in
    // the environment wins; otherwise no display is needed.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

/// The editor's side of a page, without a dialog.
class BenchHost : public IEditorPageHost
{
public:
    BenchHost()
    {
        layout.header.kind = LayoutKindExport;
        const int ids[] = {24, 25, 26, 27, 28};
        for (int i = 0; i < kItems; ++i)
        {
            // Ids cycle through the five values while uids run from 1 to 5000, so no two items
            // share a uid.
            auto item = std::make_unique<CRynexItem>(ids[i % 5], &defaults);
            item->uid = i + 1;
            layout.AddItem(std::move(item));
        }
    }
    // The document only points at this host's members, so the host must outlive each page or model
    // made from it.
    EditorDocument Document() override
    {
        EditorDocument document;
        document.layout = &layout;
        document.database = &database;
        document.defaults = &defaults;
        document.settings = &settings;
        document.fontNames = &fonts;
        return document;
    }
    void UpdateTitle() override {}
    void UpdateItemCounts(int) override {}
    void RequestItemPage(int, CRynexItem*) override {}
    // Answers at once, so no question can block a run.
    bool AskYesNo(const std::string&) override { return true; }
    std::string AskOpenFile(const std::string&, const std::string&, const std::string&,
                            const std::string&) override
    {
        return chosenFile;
    }
    std::string chosenFile;
    void Beep() override {}
    int RequestKind() const override { return 0; }
    std::string TemplateDatabasePath() const override { return {}; }
    std::string ProjectDatabaseFolder() const override { return {}; }
    bool ChooseTemplateDatabase() override { return false; }
    void TakePurpose(int) override {}

    CRynexXml layout;
    TemplateDatabase database;
    CRynexDefaultProperty defaults;
    EditorSettings settings;
    std::vector<std::string> fonts;
};

void BM_FinalLayoutPage(benchmark::State& state)
{
    App();
    BenchHost host;
    for (auto _ : state)
    {
        // Building and destroying the page are both timed, while filling the host is not. The page
        // is never shown, so the figure holds no on-screen painting.
        CPropertyLayout page(host, nullptr, nullptr);
        page.resize(900, 500);
        benchmark::DoNotOptimize(page.Model().Rows().size());
    }
}
BENCHMARK(BM_FinalLayoutPage)->Unit(benchmark::kMillisecond);

void BM_StandardItemTable(benchmark::State& state)
{
    App();
    BenchHost host;
    // Built once outside the loop: the table side is not charged for making the model, only for
    // fetching its cell texts.
    FinalLayoutModel model(host.Document());
    for (auto _ : state)
    {
        QStandardItemModel items(static_cast<int>(model.Rows().size()), static_cast<int>(model.Columns().size()));
        for (int row = 0; row < static_cast<int>(model.Rows().size()); ++row)
            for (int col = 0; col < static_cast<int>(model.Columns().size()); ++col)
                items.setItem(row, col,
                              new QStandardItem(QString::fromLatin1(
                                  model.CellText(row, model.Columns()[static_cast<std::size_t>(col)]).c_str())));
        // Declared after `items`, so the view is destroyed before the model it shows.
        QTableView view;
        view.setModel(&items);
        view.resize(900, 500);
        view.resizeColumnsToContents();
        benchmark::DoNotOptimize(items.rowCount());
    }
}
BENCHMARK(BM_StandardItemTable)->Unit(benchmark::kMillisecond);

} // namespace
