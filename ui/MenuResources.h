#pragma once
// The program resources bitmap menus are built from, registered by id (or
// name) in code: menu templates in the standard binary menu-template form,
// toolbar resources (version, image width and height, button count, the
// buttons' command ids, 0 for a separator, all 16-bit) and bitmaps.

#include <QImage>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace Kve
{

// Menu item flags.
constexpr std::uint32_t MF_GRAYED = 0x001;
constexpr std::uint32_t MF_DISABLED = 0x002;
constexpr std::uint32_t MF_CHECKED = 0x008;
constexpr std::uint32_t MF_POPUP = 0x010;
constexpr std::uint32_t MF_END = 0x080;
constexpr std::uint32_t MF_OWNERDRAW = 0x100;
constexpr std::uint32_t MFT_RADIOCHECK = 0x200;
constexpr std::uint32_t MF_BYPOSITION = 0x400;
constexpr std::uint32_t MF_SEPARATOR = 0x800;

/// Builds a menu template: items in order, a popup's items after it, the
/// last item of every list marked with MF_END.
class MenuTemplateBuilder
{
public:
    MenuTemplateBuilder& Item(std::uint16_t flags, std::uint16_t command, const QString& text);
    MenuTemplateBuilder& Popup(std::uint16_t flags, const QString& text);
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    void Word(std::uint16_t value);
    void Text(const QString& text);
    std::vector<std::uint8_t> m_bytes{0, 0, 0, 0};
};

void RegisterMenuResource(const std::string& name, std::vector<std::uint8_t> bytes);
void RegisterMenuResource(int id, std::vector<std::uint8_t> bytes);
const std::vector<std::uint8_t>* FindMenuResource(const std::string& name);
const std::vector<std::uint8_t>* FindMenuResource(int id);

struct ToolbarResource
{
    std::uint16_t version = 1;
    std::uint16_t width = 16;
    std::uint16_t height = 15;
    std::vector<std::uint16_t> commands;
    std::vector<std::uint8_t> Bytes() const;
};
void RegisterToolbarResource(int id, std::vector<std::uint8_t> bytes);
const std::vector<std::uint8_t>* FindToolbarResource(int id);

void RegisterBitmapResource(int id, const QImage& image);
/// Null image when the id is not registered.
QImage FindBitmapResource(int id);

/// Resource names that are numbers ("#131" or "131") name the id.
std::string ResourceName(int id);

} // namespace Kve
