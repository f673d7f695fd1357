/*
 * Keeps a table of toolbar commands by id and answers lookups on it, for one command or a list of
 * them. GetCommandEx, UpdateCommand and Collect share the lookup in Find; GetCommand goes through
 * GetCommandEx, and the getters of names, images and button kinds through Collect. CCommandSet
 * fills the table in its constructor and lays out two default toolbars that name commands by the
 * same ids. Two free functions relate a toolbar's size class to the width of its images.
 */
#include "programs/display/engine/CCommandSetBase.h"

#include "programs/display/engine/CToolbarLists.h"

#include <algorithm>

namespace Kve::UI::Customizable
{

CCommandSetBase::~CCommandSetBase() = default;

void CCommandSetBase::AddDefaultToolbars(CToolbarDefinitionBase&) {}

// The pointer leads into the map's own entry and stays valid when other commands are added.
const CommandEntry* CCommandSetBase::Find(std::uint32_t id) const
{
    const auto found = commands_.find(id);
    return found == commands_.end() ? nullptr : &found->second;
}

bool CCommandSetBase::AddCommand(std::uint32_t id, const std::string& name, std::int32_t imageId,
                                 std::int32_t buttonKind, std::int32_t flags)
{
    // An id already present has its whole entry replaced, so adding twice keeps one command with
    // the later values.
    commands_[id] = CommandEntry{id, name, imageId, buttonKind, flags};
    return true;
}

bool CCommandSetBase::GetCommand(std::uint32_t id, std::string& name, std::int32_t& imageId,
                                 std::int32_t& buttonKind) const
{
    std::int32_t flags = 0;
    return GetCommandEx(id, name, imageId, buttonKind, flags);
}

bool CCommandSetBase::GetCommandEx(std::uint32_t id, std::string& name, std::int32_t& imageId,
                                   std::int32_t& buttonKind, std::int32_t& flags) const
{
    const CommandEntry* entry = Find(id);
    // An unknown id leaves the caller's variables as they were.
    if (!entry)
        return false;
    name = entry->name;
    imageId = entry->imageId;
    buttonKind = entry->buttonKind;
    flags = entry->flags;
    return true;
}

bool CCommandSetBase::UpdateCommand(std::uint32_t id, const std::string& name, std::int32_t imageId,
                                    std::int32_t buttonKind, std::int32_t flags)
{
    // Without this test AddCommand would create the missing command instead of refusing it.
    if (!Find(id))
        return false;
    return AddCommand(id, name, imageId, buttonKind, flags);
}

bool CCommandSetBase::GetCommandIds(std::vector<std::uint32_t>& ids) const
{
    // Ids are appended, in ascending order, to what the caller's list already holds. The result
    // tells whether the set has commands at all: if bit 0 hides every one of them, the list gains
    // nothing and the result is still true.
    for (const auto& [id, entry] : commands_)
        if (!(entry.flags & 1))
            ids.push_back(id);
    return !commands_.empty();
}

bool CCommandSetBase::GetCommandIdsStrict(std::vector<std::uint32_t>& ids) const
{
    ids.clear();
    // Mask 3 covers bits 0 and 1, so flags of 1, 2 or 3 leave the command out.
    for (const auto& [id, entry] : commands_)
        if (!(entry.flags & 3))
            ids.push_back(id);
    return !commands_.empty();
}

void CCommandSetBase::GetCommandIdsIn(const std::set<std::uint32_t>& wanted, std::vector<std::uint32_t>& ids) const
{
    for (const auto& [id, entry] : commands_)
        if (!(entry.flags & 1) && wanted.count(id))
            ids.push_back(id);
}

template <typename T, typename Field>
bool CCommandSetBase::Collect(const std::vector<std::uint32_t>& ids, std::vector<T>& out, Field field) const
{
    bool all = true;
    for (const auto id : ids)
    {
        const CommandEntry* entry = Find(id);
        // An unknown id still takes a place, so out[i] belongs to ids[i] when the list came in
        // empty.
        out.push_back(entry ? entry->*field : T{});
        all = all && entry;
    }
    return all;
}

bool CCommandSetBase::GetCommandNames(const std::vector<std::uint32_t>& ids, std::vector<std::string>& names) const
{
    return Collect(ids, names, &CommandEntry::name);
}

bool CCommandSetBase::GetImageIds(const std::vector<std::uint32_t>& ids, std::vector<std::int32_t>& imageIds) const
{
    return Collect(ids, imageIds, &CommandEntry::imageId);
}

bool CCommandSetBase::GetButtonKinds(const std::vector<std::uint32_t>& ids, std::vector<std::int32_t>& kinds) const
{
    return Collect(ids, kinds, &CommandEntry::buttonKind);
}

CCommandSet::CCommandSet()
{
    struct Command
    {
        std::uint32_t id;
        std::int32_t image;
        const char* name;
    };
    static const Command kCommands[] = {
        {57600, 1004, "Unload Current Layout"}, {57601, 1005, "Open Generic Layout"},
        {32780, 7050, "Display Properties"},    {32772, 8950, "Layout Editor"},
        {32777, 8951, "Display Node"},          {32817, 8003, "Freeze"},
        {32774, 7015, "Toggle Grid"},           {57664, 7027, "About"},
        {32790, 1008, "View XML in Browser"},   {32803, 3022, "Reset Layout"},
        {57643, 2007, "Undo"},                  {57644, 2006, "Redo"},
        {32792, 3023, "Increase Text Size"},    {32793, 3024, "Decrease Text Size"},
        {32824, 8952, ""},                      {32814, 7034, "Lock Layout"},
        {32815, 7035, "Unlock Layout"},
    };
    for (const auto& command : kCommands)
        AddCommand(command.id, command.name, command.image, 1, 0);
}

void CCommandSet::AddDefaultToolbars(CToolbarDefinitionBase& definition)
{
    definition.AddToolbar(128, {32772, 57601, -1, 32780, -1, 32792, 32793, -1, 32774, -1, 32817, -1, 0});
    definition.AddToolbar(133, {57600, 57601, 32777, 32790, 32803, 57643, 57644, 32824, 32814, 32815, 57664, 0});
}

ToolbarSizes ToolbarSizesOfClass(int sizeClass)
{
    static const ToolbarSizes kSizes[] = {{23, 22, 16, 15}, {31, 31, 24, 24}, {39, 39, 32, 32}, {55, 55, 48, 48},
                                          {71, 71, 64, 64}};
    // A class outside the table takes the nearest end: -1 gives the 16 pixel images of class 0, 9
    // the 64 pixel ones of class 4.
    return kSizes[std::clamp(sizeClass, 0, 4)];
}

int SizeClassOfImageWidth(int imageWidth)
{
    if (imageWidth <= 0)
        return 0;
    // Each limit is the image width of the next class in the table above, so the two must change
    // together. A width in between falls to the lower class: 40 is under 48 and gives class 2,
    // whose images are 32 wide.
    if (imageWidth < 24)
        return 0;
    if (imageWidth < 32)
        return 1;
    if (imageWidth < 48)
        return 2;
    if (imageWidth < 64)
        return 3;
    return 4;
}

} // namespace Kve::UI::Customizable
