#pragma once
// The VisualEdit generator's dialog: the profiler systems (and sensors) in
// two grids over the generator's settings, loaded from and saved to the
// editor's settings store. "Generate" checks the systems, completes the
// settings, saves them and closes with 1.

#include "editor/VisualEditDialogModels.h"

#include <QDialog>

#include <memory>

class CPropertyGridView;

namespace Kve
{
class ISettingsProvider;
}

class CDiaGenerateVW : public QDialog
{
    Q_OBJECT
public:
    CDiaGenerateVW(Kve::ISettingsProvider* store, VisualEditSources sources, QWidget* parent);
    ~CDiaGenerateVW() override;

    CVisualEditGenerator& Generator() { return m_generator; }
    const VisualEditCounts& Counts() const { return m_counts; }
    CPropertyGridView* GeneralGrid() const { return m_generalGrid; }
    CPropertyGridView* SystemsGrid() const { return m_systemsGrid; }

    void accept() override;

private:
    Kve::ISettingsProvider* m_store;
    VisualEditSources m_sources;
    CVisualEditGenerator m_generator;
    VisualEditCounts m_counts;
    std::unique_ptr<VisualEditGeneralModel> m_general;
    std::unique_ptr<VisualEditSystemsModel> m_systems;
    CPropertyGridView* m_generalGrid;
    CPropertyGridView* m_systemsGrid;
};
