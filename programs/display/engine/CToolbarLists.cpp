/*
 * Keeps a current and a default command list for each toolbar id. A toolbar must be added first:
 * that call fills both lists, and SetCommandList refuses an id it does not find. Subclasses can
 * plug in storage through the two virtual hooks, of which loading runs on adding and saving on
 * each accepted change.
 */
#include "programs/display/engine/CToolbarLists.h"

#include "programs/display/engine/CCommandSetBase.h"

#include <algorithm>

namespace Kve::UI::Customizable
{

CToolbarDefinitionBase::~CToolbarDefinitionBase() = default;

void CToolbarDefinitionBase::AddToolbar(std::uint32_t toolbarId, std::initializer_list<std::int32_t> defaults)
{
    std::vector<std::int32_t> list;
    for (const std::int32_t id : defaults)
    {
        // The 0 is not stored: {5, -1, 7, 0} gives 5, -1, 7.
        if (id == 0)
            break;
        list.push_back(id);
    }
    std::vector<std::int32_t> stored;
    // One unknown id rejects the whole stored list. Without a command set, only a list made up of
    // separators passes.
    const bool usable = LoadCommands(toolbarId, stored) && !stored.empty()
                        && std::all_of(stored.begin(), stored.end(), [this](std::int32_t id) {
                               return id == -1 || (commands_ && commands_->Knows(static_cast<std::uint32_t>(id)));
                           });
    current_[toolbarId] = usable ? stored : list;
    defaults_[toolbarId] = list;
}

bool CToolbarDefinitionBase::GetToolbarIds(std::vector<std::uint32_t>& ids) const
{
    // Ids are appended in ascending order; what the caller's vector already holds stays.
    for (const auto& entry : current_)
        ids.push_back(entry.first);
    return !current_.empty();
}

namespace
{

bool CopyList(const std::map<std::uint32_t, std::vector<std::int32_t>>& lists, std::uint32_t toolbarId,
              std::vector<std::int32_t>& commands)
{
    const auto found = lists.find(toolbarId);
    if (found == lists.end())
        return false;
    // Overwrites the caller's list, which is left untouched when the toolbar is unknown.
    commands = found->second;
    return true;
}

} // namespace

bool CToolbarDefinitionBase::GetCommands(std::uint32_t toolbarId, std::vector<std::int32_t>& commands) const
{
    return CopyList(current_, toolbarId, commands);
}

bool CToolbarDefinitionBase::GetDefaultCommands(std::uint32_t toolbarId, std::vector<std::int32_t>& commands) const
{
    return CopyList(defaults_, toolbarId, commands);
}

bool CToolbarDefinitionBase::SetCommandList(std::uint32_t toolbarId, const std::vector<std::int32_t>& commands)
{
    const auto found = current_.find(toolbarId);
    if (found == current_.end())
        return false;
    found->second = commands;
    SaveCommands(toolbarId, commands);
    return true;
}

bool CToolbarDefinitionBase::LoadCommands(std::uint32_t, std::vector<std::int32_t>&)
{
    // False makes AddToolbar fall back to the defaults.
    return false;
}

bool CToolbarDefinitionBase::SaveCommands(std::uint32_t, const std::vector<std::int32_t>&)
{
    return false;
}

} // namespace Kve::UI::Customizable
