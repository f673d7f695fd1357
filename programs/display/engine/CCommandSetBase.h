#pragma once
// The commands that can appear on the display's toolbars and menus: per
// command id its tooltip name, its picture (a kveresource id), its button
// kind (1 button, 3 drop-down, 5 drop-down with arrow, others a separator)
// and flags (bit 0 left out of the command lists, bit 1 out of the strict one).

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Kve::UI::Customizable
{

class CToolbarDefinitionBase;

struct CommandEntry
{
    std::uint32_t id = 0;
    std::string name;
    std::int32_t imageId = 0;
    std::int32_t buttonKind = 1;
    std::int32_t flags = 0;
};

class CCommandSetBase
{
public:
    virtual ~CCommandSetBase();
    virtual void AddDefaultToolbars(CToolbarDefinitionBase& definition);

    bool AddCommand(std::uint32_t id, const std::string& name, std::int32_t imageId, std::int32_t buttonKind,
                    std::int32_t flags);
    bool GetCommand(std::uint32_t id, std::string& name, std::int32_t& imageId, std::int32_t& buttonKind) const;
    bool GetCommandEx(std::uint32_t id, std::string& name, std::int32_t& imageId, std::int32_t& buttonKind,
                      std::int32_t& flags) const;
    bool UpdateCommand(std::uint32_t id, const std::string& name, std::int32_t imageId, std::int32_t buttonKind,
                       std::int32_t flags);
    bool GetCommandIds(std::vector<std::uint32_t>& ids) const;
    bool GetCommandIdsStrict(std::vector<std::uint32_t>& ids) const;
    void GetCommandIdsIn(const std::set<std::uint32_t>& wanted, std::vector<std::uint32_t>& ids) const;
    bool GetCommandNames(const std::vector<std::uint32_t>& ids, std::vector<std::string>& names) const;
    bool GetImageIds(const std::vector<std::uint32_t>& ids, std::vector<std::int32_t>& imageIds) const;
    bool GetButtonKinds(const std::vector<std::uint32_t>& ids, std::vector<std::int32_t>& kinds) const;
    bool Knows(std::uint32_t id) const { return commands_.count(id) != 0; }

private:
    const CommandEntry* Find(std::uint32_t id) const;
    /// One value per id, in order (a default for an unknown id); true when every id was known.
    template <typename T, typename Field>
    bool Collect(const std::vector<std::uint32_t>& ids, std::vector<T>& out, Field field) const;

    std::map<std::uint32_t, CommandEntry> commands_;
};

/// The display program's commands and its two default toolbars (128, 133).
class CCommandSet : public CCommandSetBase
{
public:
    CCommandSet();
    void AddDefaultToolbars(CToolbarDefinitionBase& definition) override;
};

/// Button and image sizes of the toolbar size classes 0 to 4.
struct ToolbarSizes
{
    int buttonWidth;
    int buttonHeight;
    int imageWidth;
    int imageHeight;
};
ToolbarSizes ToolbarSizesOfClass(int sizeClass);
/// The size class of a toolbar whose first image is `imageWidth` wide (0 without images).
int SizeClassOfImageWidth(int imageWidth);

} // namespace Kve::UI::Customizable
