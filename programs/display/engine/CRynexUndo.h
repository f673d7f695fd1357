#pragma once
// Earlier states of the display layout, for the display's undo and redo:
// whole copies of the layout with its XML document (its file name and
// number format too), newest last, at most 20 per stack.

#include "layout/CRynexXml.h"

#include <memory>
#include <string>
#include <vector>

namespace Kve
{

struct UndoWrap
{
    /// Null for an entry made without a layout (restoring it changes nothing).
    std::unique_ptr<CRynexXml> layout;
    std::string description;
    bool empty() const { return layout == nullptr; }
};

/// Makes `to` a copy of `from`: the layout, its XML document and the
/// document's file name and number format.
void CopyLayoutState(const CRynexXml& from, CRynexXml& to);

class CRynexUndo
{
public:
    static constexpr std::size_t kMaximumEntries = 20;

    virtual ~CRynexUndo();

    void AddUndo(const CRynexXml* layout, const std::string& description);
    /// The current layout goes onto the redo stack and takes the newest
    /// undo entry's state; nothing happens when there is none.
    void Undo(CRynexXml& current);
    void Redo(CRynexXml& current);
    void Clear();
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    std::size_t UndoCount() const { return undo_.size(); }
    std::size_t RedoCount() const { return redo_.size(); }

private:
    static void Push(std::vector<UndoWrap>& stack, const CRynexXml* layout, const std::string& description);
    static void Restore(std::vector<UndoWrap>& from, std::vector<UndoWrap>& to, CRynexXml& current);

    std::vector<UndoWrap> undo_;
    std::vector<UndoWrap> redo_;
};

} // namespace Kve
