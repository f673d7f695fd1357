#pragma once
// A generic layout in memory: its header, its top-level items (single items
// and group items with their sub-items), the creation record written with
// the file, and the project it belongs to.

#include "layout/CRynexHeader.h"
#include "layout/CRynexItem.h"
#include "layout/LayoutProject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CRynex
{
public:
    /// Creation record texts, in file order.
    enum CreationText
    {
        CreatedDate = 0,
        CreatedFamilyVersion,
        CreatedProgramVersion,
        CreatedDatabase,
        CreatedProject,
        CreationTextCount
    };

    CRynex();
    virtual ~CRynex();
    CRynex(const CRynex&) = delete;
    CRynex& operator=(const CRynex&) = delete;

    void Clear();
    void CopyFrom(const CRynex& source);

    /// Appends an item (the layout owns it) and returns the item count.
    int AddItem(std::unique_ptr<CRynexItem> item);
    CRynexItem* GetItem(int index) const;
    int GetItemCount() const { return static_cast<int>(items.size()); }
    /// Deletes a top-level item or a sub-item.
    void RemoveItem(const CRynexItem* item);

    /// -1: the number of top-level items; a group start id: the number of
    /// top-level items from that id up to, not including, the group's end.
    int CountItems(int group) const;
    /// The top-level items from the start id up to and including its end.
    int CollectItemsOfGroup(int startId, std::vector<CRynexItem*>& list) const;
    /// The ordered leaf items; renumbers their order fields 1..n.
    int CollectOutputItems(std::vector<CRynexItem*>& list);
    void InsertSubItemsByOrder(const CRynexItem& group, std::vector<CRynexItem*>& list) const;
    std::set<std::int32_t> CollectSourceIds(int slot) const;

    /// "[  7 - Position Easting]" for the item with the uid; "[unknown]".
    std::string GetItemLabel(std::int32_t uid) const;
    /// Appends the item to a top-level group; the group's sub-item count.
    int AddSubItem(CRynexItem& group, std::unique_ptr<CRynexItem> item);
    /// Exchanges two items of one list, or only their order numbers.
    void SwapItems(CRynexItem& first, CRynexItem& second);

    std::int32_t NextItemUid();
    void MakeUidsUnique();
    /// Removes the generated copies and un-hides the templates of a run.
    void ClearItemMarks();
    static void RemoveMarkedFromArray(std::vector<CRynexItem*>& list);

    /// Lower-cases the text; the keyword "now" becomes today's UTC date as
    /// "yyyy.mm.dd.1".
    void SetLayoutVersion(const std::string& text);

    LayoutProject& Project() const { return *project_; }

    CRynexHeader header;
    std::vector<std::unique_ptr<CRynexItem>> items;
    std::int64_t fileTime = 0;
    std::array<std::string, CreationTextCount> creation;

private:
    void RenumberParents();

    std::unique_ptr<LayoutProject> project_;
    std::int32_t nextUid_ = 0;
};
