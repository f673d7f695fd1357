#pragma once
// The drop-down list of the 24 named chart colours: each entry a swatch in
// the colour-table column of the project's colour scheme and the colour's
// name, drawn by the list itself (the swatch in the left quarter, the name
// after it); the choice is kept as the colour index.

#include <QComboBox>

class QPainter;
#include <QString>

#include <cstdint>

namespace Kve
{

class CCmbS52ColorSelector : public QComboBox
{
    Q_OBJECT
public:
    explicit CCmbS52ColorSelector(int tableKind = 0, QWidget* parent = nullptr);

    /// The colour index of the selection; 0 ("Black") without one.
    std::int32_t GetSelectedColor() const;
    /// Selects the first entry of that index; an unknown index keeps the selection.
    void SelectColor(std::int32_t colourIndex);
    QString GetSelectedText();
    /// Ignoring case; an unknown text keeps the selection.
    void SelectByText(const QString& text);
    /// Kinds 0 to 3 only; fills the entries when they are not yet there.
    void SetTableKind(int kind);
    int TableKind() const { return tableKind_; }
    void FillColors();
    /// Draws one entry into `rect`: highlighted when selected, the swatch
    /// and text greyed when disabled, a focus frame when focused.
    void DrawItem(QPainter& painter, const QRect& rect, int item, bool selected, bool disabled, bool focused) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool AddColor(const char* text, std::int32_t colourIndex);
    void RepaintSwatches();

    QString textBuffer_;
    int tableKind_ = 0;
    bool filled_ = false;
};

} // namespace Kve
