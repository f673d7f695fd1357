#pragma once
// Keeps the child controls of a resizable window in place when its size
// changes: each control keeps its distances to the window edges it is
// anchored to, as they were when it was registered.

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <vector>

class CDlgItemResizer
{
public:
    enum Anchor : std::int32_t
    {
        kLeft = 1,
        kRight = 2,
        kTop = 4,
        kBottom = 8,
        kHideOutside = 16,
    };

    virtual ~CDlgItemResizer() = default;

    /// Registers `control` (anchors 0: nothing). The first registration
    /// fixes the initial size from the parent's client area.
    void Add(QWidget* control, std::int32_t anchors);
    /// Repositions every registered control for `window`'s current size;
    /// call it from the window's resize handler.
    void Resize(QWidget* window);

    std::size_t Count() const { return m_items.size(); }

private:
    struct Item
    {
        std::int32_t anchors;
        QPointer<QWidget> control;
        QRect initial;
    };
    std::vector<Item> m_items;
    std::int32_t m_initialWidth = 0;
    std::int32_t m_initialHeight = 0;
};
