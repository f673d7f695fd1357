#include "programs/display/engine/CRynexUndo.h"

namespace Kve
{

CRynexUndo::~CRynexUndo() = default;

void CRynexUndo::Push(std::vector<UndoWrap>& stack, const CRynexXml* layout, const std::string& description)
{
    UndoWrap entry;
    if (layout)
    {
        entry.layout = std::make_unique<CRynex>();
        entry.layout->CopyFrom(*layout);
        entry.document = layout->GetDoc();
        entry.description = description;
    }
    const std::size_t before = stack.size();
    stack.push_back(std::move(entry));
    if (before >= kMaximumEntries)
        stack.erase(stack.begin());
}

void CRynexUndo::Restore(std::vector<UndoWrap>& from, std::vector<UndoWrap>& to, CRynexXml& current)
{
    if (from.empty())
        return;
    Push(to, &current, {});
    UndoWrap& entry = from.back();
    if (!entry.empty())
    {
        current.CopyFrom(*entry.layout);
        current.SetDoc(entry.document);
    }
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
