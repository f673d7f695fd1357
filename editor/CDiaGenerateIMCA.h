#pragma once
// The IMCA generator's dialog: message type, talker and vessel, then the
// data types of a generic message with their sources, or the anchor of an
// anchor spread message, over the dialog's own generator.

#include "editor/ImcaDialogModels.h"

#include <QDialog>

#include <memory>

class CPropertyGridView;
class QGroupBox;

class CDiaGenerateIMCA : public QDialog
{
    Q_OBJECT
public:
    CDiaGenerateIMCA(ImcaSources sources, QWidget* parent);
    ~CDiaGenerateIMCA() override;

    CIMCAGenerator& Generator() { return m_generator; }
    CPropertyGridView* GeneralGrid() const { return m_generalGrid; }
    CPropertyGridView* DataGrid() const { return m_dataGrid; }
    QGroupBox* DataGroup() const { return m_dataGroup; }
    /// Fills both grids from the generator (after its settings were copied in).
    void Refresh();

    void accept() override;

private:
    ImcaSources m_sources;
    CIMCAGenerator m_generator;
    std::unique_ptr<ImcaGeneralModel> m_general;
    std::unique_ptr<ImcaDataModel> m_data;
    CPropertyGridView* m_generalGrid;
    CPropertyGridView* m_dataGrid;
    QGroupBox* m_dataGroup;
};
