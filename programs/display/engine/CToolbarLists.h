#pragma once
// The command lists of the toolbars, per toolbar id: the current one and
// the default one (-1 a separator). Kept without any window, so that the
// lists can be checked and changed before a toolbar is built.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

namespace Kve::UI::Customizable
{

class CCommandSetBase;

class CToolbarDefinitionBase
{
public:
    explicit CToolbarDefinitionBase(const CCommandSetBase* commands) : commands_(commands) {}
    virtual ~CToolbarDefinitionBase();

    /// The default list ends at its 0. A stored list (LoadCommands) is
    /// taken only when it is not empty and knows every command.
    void AddToolbar(std::uint32_t toolbarId, std::initializer_list<std::int32_t> defaults);
    bool GetToolbarIds(std::vector<std::uint32_t>& ids) const;
    bool GetCommands(std::uint32_t toolbarId, std::vector<std::int32_t>& commands) const;
    bool GetDefaultCommands(std::uint32_t toolbarId, std::vector<std::int32_t>& commands) const;
    /// Replaces the current list and stores it (SaveCommands); false for an unknown toolbar.
    bool SetCommandList(std::uint32_t toolbarId, const std::vector<std::int32_t>& commands);
    const CCommandSetBase* Commands() const { return commands_; }

    /// Hooks for user changes of a toolbar; this program stores nothing.
    virtual bool LoadCommands(std::uint32_t toolbarId, std::vector<std::int32_t>& commands);
    virtual bool SaveCommands(std::uint32_t toolbarId, const std::vector<std::int32_t>& commands);

private:
    const CCommandSetBase* commands_;
    std::map<std::uint32_t, std::vector<std::int32_t>> current_;
    std::map<std::uint32_t, std::vector<std::int32_t>> defaults_;
};

} // namespace Kve::UI::Customizable
