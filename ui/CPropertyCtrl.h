#pragma once
// A plain child window hosting one other window, its content (as a rule a
// page or a tabbed sheet made for the current selection), sized to its
// client area. The owner destroys the old content through the control
// before hosting the next one.

#include <QColor>
#include <QWidget>

class QTabWidget;

class CPropertyCtrl : public QWidget
{
    Q_OBJECT

public:
    explicit CPropertyCtrl(QWidget* parent = nullptr);
    ~CPropertyCtrl() override;

    /// Destroys the content; a tabbed sheet loses the pages after the
    /// active one first, then the rest from the front.
    virtual void DestroyContent();
    virtual QWidget* GetContent() const { return m_content; }
    /// Takes `content` (a child of this control); a window hosted before
    /// is neither destroyed nor owned any more.
    virtual void SetContent(QWidget* content) { m_content = content; }
    /// Places the content over the whole client area and shows it; false
    /// without content.
    virtual bool RecalcLayout();
    /// Refreshes the hosted pages from their data; nothing here.
    virtual void UpdateContent() {}

    QColor BackColor() const { return m_backColor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DestroyOwnContent();

    QWidget* m_content = nullptr;
    QColor m_backColor;
};
