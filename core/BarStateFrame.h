#pragma once
// What the settings providers need of a frame window with docking bars:
// saving and loading the bars' state under a profile name, and the saved
// entries to check before loading them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Kve
{

struct DockBarEntry
{
    std::uint32_t barId = 0;
    bool floating = false;
    /// Ids of the bars docked in this one; 0 separates rows.
    std::vector<std::uint32_t> containedBars;
};

class IBarStateFrame
{
public:
    virtual ~IBarStateFrame() = default;
    virtual void SaveBarState(const std::string& profile) = 0;
    virtual void LoadBarState(const std::string& profile) = 0;
    /// The saved entries of a profile; an entry that cannot be read is empty.
    virtual std::vector<std::optional<DockBarEntry>> LoadDockState(const std::string& profile) = 0;
    virtual bool HasControlBar(std::uint32_t id) const = 0;
    virtual bool IsStatusBar(std::uint32_t id) const = 0;
    /// Makes a bar dockable at the given edges (0x8000: bottom).
    virtual void EnableDocking(std::uint32_t id, std::uint32_t alignment) = 0;
};

} // namespace Kve
