#pragma once
// Kind 2: the time format specifier, previewed on the current UTC time and
// refreshed every 200 ms while the page is shown.

#include "editor/CMaskFormatPage.h"

class QTimer;

class CPropTimeFormat : public CMaskFormatPage
{
    Q_OBJECT
public:
    explicit CPropTimeFormat(CSheetFormatSpecifier& sheet);

    void InitDialog() override;
    void SetActive() override { PreviewWithFocus(); }
    bool Apply() override;
    void Cancel() override;

    bool IsTimerRunning() const;

protected:
    void Preview() override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* m_timer;
};
