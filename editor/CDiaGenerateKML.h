#pragma once
// The KML generator's dialog: the track and the position source in two
// grids over the generator's settings, loaded from and saved to the
// editor's settings store. "Generate" validates, saves and closes with 1.

#include "editor/CKMLGenerator.h"
#include "editor/KmlDialogModels.h"

#include <QDialog>

#include <memory>

class CPropertyGridView;

namespace Kve
{
class ISettingsProvider;
}

class CDiaGenerateKML : public QDialog
{
    Q_OBJECT
public:
    /// `store` (borrowed, may be null) holds "KML_Indices".
    CDiaGenerateKML(Kve::ISettingsProvider* store, KmlSourceChoices choices, QWidget* parent);
    ~CDiaGenerateKML() override;

    CKMLGenerator& Generator() { return m_generator; }
    CPropertyGridView* GeneralGrid() const { return m_generalGrid; }
    CPropertyGridView* PositionGrid() const { return m_positionGrid; }

    /// "Generate": refused with a message while the source is incomplete.
    void accept() override;

private:
    Kve::ISettingsProvider* m_store;
    CKMLGenerator m_generator;
    std::unique_ptr<KmlGeneralModel> m_general;
    std::unique_ptr<KmlPositionModel> m_position;
    CPropertyGridView* m_generalGrid;
    CPropertyGridView* m_positionGrid;
};
