#pragma once
// "Display Refresh Rate": the rate in Hertz within the caller's limits.

#include "programs/display/engine/DisplayDialogModels.h"

#include <QDialog>

class QLineEdit;

namespace Kve
{

class CDiaDspRefreshRate : public QDialog
{
    Q_OBJECT
public:
    CDiaDspRefreshRate(QWidget* parent, const RefreshRateModel& start);
    const RefreshRateModel& Model() const { return model_; }
    QLineEdit* RateEdit() const { return edit_; }
    /// OK: the text is taken when it is within the limits; else the
    /// message is shown and the dialog stays open.
    void TryAccept();

private:
    RefreshRateModel model_;
    QLineEdit* edit_ = nullptr;
};

} // namespace Kve
