/*
 * Moves whole layout copies between two stacks: undoing saves the current layout on the redo stack
 * before taking over the newest undo entry, and redoing runs the same steps with the stacks
 * swapped.
 */
#include "programs/display/engine/CRynexUndo.h"

namespace Kve
{

void CopyLayoutState(const CRynexXml& from, CRynexXml& to)
{
    to.CopyFrom(from);
    static_cast<CQMarkup&>(to) = static_cast<const CQMarkup&>(from);
}

CRynexUndo::~CRynexUndo() = default;

void CRynexUndo::Push(std::vector<UndoWrap>& stack, const CRynexXml* layout, const std::string& description)
{
    UndoWrap entry;
    if (layout)
    {
        entry.layout = std::make_unique<CRynexXml>();
        CopyLayoutState(*layout, *entry.layout);
        entry.description = description;
    }
    const std::size_t before = stack.size();
    stack.push_back(std::move(entry));
    // With 20 entries already held, the 21st goes in and the oldest is dropped, leaving 20.
    if (before >= kMaximumEntries)
        stack.erase(stack.begin());
}

void CRynexUndo::Restore(std::vector<UndoWrap>& from, std::vector<UndoWrap>& to, CRynexXml& current)
{
    if (from.empty())
        return;
    // Must come before the copy below, which overwrites current; it runs even for an entry without
    // a layout.
    Push(to, &current, {});
    UndoWrap& entry = from.back();
    if (!entry.empty())
        CopyLayoutState(*entry.layout, current);
    from.pop_back();
}

void CRynexUndo::AddUndo(const CRynexXml* layout, const std::string& description)
{
    Push(undo_, layout, description);
}

void CRynexUndo::Undo(CRynexXml& current)
{
    Restore(undo_, redo_, current);
}

void CRynexUndo::Redo(CRynexXml& current)
{
    Restore(redo_, undo_, current);
}

void CRynexUndo::Clear()
{
    undo_.clear();
    redo_.clear();
}

} // namespace Kve
