#include "ui/MenuResources.h"

#include <map>

namespace Kve
{

namespace
{

template <class Value> std::map<std::string, Value>& Table()
{
    static std::map<std::string, Value> table;
    return table;
}

struct MenuTag
{
    std::vector<std::uint8_t> bytes;
};
struct ToolbarTag
{
    std::vector<std::uint8_t> bytes;
};

template <class Tag> const std::vector<std::uint8_t>* Find(const std::string& name)
{
    const auto& table = Table<Tag>();
    const auto it = table.find(name);
    return it == table.end() ? nullptr : &it->second.bytes;
}

} // namespace

std::string ResourceName(int id)
{
    return "#" + std::to_string(id);
}

void MenuTemplateBuilder::Word(std::uint16_t value)
{
    m_bytes.push_back(std::uint8_t(value & 0xFF));
    m_bytes.push_back(std::uint8_t(value >> 8));
}

void MenuTemplateBuilder::Text(const QString& text)
{
    for (QChar c : text)
        Word(c.unicode());
    Word(0);
}

MenuTemplateBuilder& MenuTemplateBuilder::Item(std::uint16_t flags, std::uint16_t command, const QString& text)
{
    Word(flags);
    Word(command);
    Text(text);
    return *this;
}

MenuTemplateBuilder& MenuTemplateBuilder::Popup(std::uint16_t flags, const QString& text)
{
    Word(flags | MF_POPUP);
    Text(text);
    return *this;
}

void RegisterMenuResource(const std::string& name, std::vector<std::uint8_t> bytes)
{
    Table<MenuTag>()[name] = {std::move(bytes)};
}

void RegisterMenuResource(int id, std::vector<std::uint8_t> bytes)
{
    RegisterMenuResource(ResourceName(id), std::move(bytes));
}

const std::vector<std::uint8_t>* FindMenuResource(const std::string& name)
{
    return Find<MenuTag>(name);
}

const std::vector<std::uint8_t>* FindMenuResource(int id)
{
    return Find<MenuTag>(ResourceName(id));
}

std::vector<std::uint8_t> ToolbarResource::Bytes() const
{
    std::vector<std::uint8_t> out;
    const auto word = [&out](std::uint16_t v) {
        out.push_back(std::uint8_t(v & 0xFF));
        out.push_back(std::uint8_t(v >> 8));
    };
    word(version);
    word(width);
    word(height);
    word(std::uint16_t(commands.size()));
    for (std::uint16_t c : commands)
        word(c);
    return out;
}

void RegisterToolbarResource(int id, std::vector<std::uint8_t> bytes)
{
    Table<ToolbarTag>()[ResourceName(id)] = {std::move(bytes)};
}

const std::vector<std::uint8_t>* FindToolbarResource(int id)
{
    return Find<ToolbarTag>(ResourceName(id));
}

void RegisterBitmapResource(int id, const QImage& image)
{
    Table<QImage>()[ResourceName(id)] = image;
}

QImage FindBitmapResource(int id)
{
    const auto& table = Table<QImage>();
    const auto it = table.find(ResourceName(id));
    return it == table.end() ? QImage() : it->second;
}

} // namespace Kve
