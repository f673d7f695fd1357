#include "core/CKVERegistry.h"

#include "core/ProductKeys.h"

#include <cstring>

namespace Kve
{
namespace
{

constexpr const char* kByteArraySize = "-size of bytearray";
constexpr const char* kWindow = "Window";
constexpr const char* kDisplaySettings = "Display Registry Settings";
constexpr std::uint32_t kStringBuffer = 260;
constexpr std::uint32_t kMaxContainedBars = 256;
constexpr std::uint32_t kDockBottom = 0x8000;

} // namespace

CKVERegistry::CKVERegistry(int product, int module, RegistryRoot root, bool)
    : m_product(product), m_module(module)
{
    OpenKey(root, false);
}

CKVERegistry::CKVERegistry(const std::string& application, int product, int module, RegistryRoot root, bool)
    : m_application(application), m_product(product), m_module(module)
{
    OpenKey(root, true);
}

CKVERegistry::CKVERegistry(const std::string& application, const std::string& section, int product, int module,
                           RegistryRoot root, bool)
    : m_section(section), m_application(application), m_product(product), m_module(module)
{
    OpenKey(root, true);
}

CKVERegistry::~CKVERegistry() = default;

// The store has one view for every program, so the 32-bit view flag of the
// original platform changes nothing here.
void CKVERegistry::OpenKey(RegistryRoot root, bool withSettings)
{
    m_keyPath = BuildProductKeyPath(m_application.c_str(), m_section.c_str(), m_product, m_module);
    const std::string path = withSettings ? m_keyPath + "\\Settings" : m_keyPath;
    m_key = RegistryKey::Create(root, path);
    if (!m_key)
        m_key = RegistryKey::Open(root, path, false);
}

int CKVERegistry::Write(const std::string& name, std::uint32_t type, const void* data, std::uint32_t size)
{
    return m_key && m_key->SetValue(name, type, data, size) == kErrorSuccess ? 1 : 0;
}

int CKVERegistry::Query(const std::string& name, void* buffer, std::uint32_t size)
{
    return m_key && m_key->QueryValue(name, nullptr, buffer, &size) == kErrorSuccess ? 1 : 0;
}

int CKVERegistry::WriteBool(const std::string& name, bool value)
{
    const std::uint8_t b = value ? 1 : 0;
    return Write(name, Platform::kRegBinary, &b, 1);
}

int CKVERegistry::WriteWord(const std::string& name, std::uint16_t value)
{
    return Write(name, Platform::kRegBinary, &value, 2);
}

int CKVERegistry::WriteDword(const std::string& name, std::uint32_t value)
{
    return Write(name, Platform::kRegBinary, &value, 4);
}

int CKVERegistry::WriteByteArray(const std::string& name, const std::vector<std::uint8_t>& value)
{
    WriteInt(name + kByteArraySize, static_cast<std::int32_t>(value.size()));
    return WriteBinary(name, value.data(), static_cast<std::uint32_t>(value.size()));
}

int CKVERegistry::WriteBinary(const std::string& name, const void* data, std::uint32_t size)
{
    return Write(name, Platform::kRegBinary, data, size);
}

int CKVERegistry::WriteText(const std::string& name, const char* value)
{
    return WriteString(name, value ? std::string(value) : std::string());
}

int CKVERegistry::WriteString(const std::string& name, const std::string& value)
{
    return Write(name, Platform::kRegSz, value.c_str(), static_cast<std::uint32_t>(value.size() + 1));
}

int CKVERegistry::WriteDouble(const std::string& name, double value)
{
    return Write(name, Platform::kRegBinary, &value, 8);
}

int CKVERegistry::WriteFloat(const std::string& name, float value)
{
    return Write(name, Platform::kRegBinary, &value, 4);
}

int CKVERegistry::WriteLong(const std::string& name, std::int32_t value)
{
    return Write(name, Platform::kRegBinary, &value, 4);
}

int CKVERegistry::WriteUInt(const std::string& name, std::uint32_t value)
{
    return Write(name, Platform::kRegDword, &value, 4);
}

int CKVERegistry::WriteInt(const std::string& name, std::int32_t value)
{
    return Write(name, Platform::kRegDword, &value, 4);
}

int CKVERegistry::WriteChar(const std::string& name, char value)
{
    return Write(name, Platform::kRegBinary, &value, 1);
}

int CKVERegistry::WriteByte(const std::string& name, std::uint8_t value)
{
    return Write(name, Platform::kRegBinary, &value, 1);
}

int CKVERegistry::WriteWindowPlacement(WindowPlacement placement)
{
    placement.length = sizeof(WindowPlacement);
    return Write(kWindow, Platform::kRegBinary, &placement, sizeof placement);
}

int CKVERegistry::WriteDisplaySettings(DisplayRegistrySettings settings)
{
    settings.placement.length = sizeof(WindowPlacement);
    return Write(kDisplaySettings, Platform::kRegBinary, &settings, sizeof settings);
}

template <typename T>
int CKVERegistry::ReadOr(int (CKVERegistry::*read)(const std::string&, T&), const std::string& name, T& value,
                         T fallback)
{
    if ((this->*read)(name, value))
        return 1;
    value = fallback;
    return 0;
}

int CKVERegistry::ReadBoolOr(const std::string& name, bool& value, bool fallback)
{
    return ReadOr(&CKVERegistry::ReadBool, name, value, fallback);
}
int CKVERegistry::ReadWordOr(const std::string& name, std::uint16_t& value, std::uint16_t fallback)
{
    return ReadOr(&CKVERegistry::ReadWord, name, value, fallback);
}
int CKVERegistry::ReadDwordOr(const std::string& name, std::uint32_t& value, std::uint32_t fallback)
{
    return ReadOr(&CKVERegistry::ReadDword, name, value, fallback);
}
int CKVERegistry::ReadStringOr(const std::string& name, std::string& value, const char* fallback)
{
    if (ReadString(name, value))
        return 1;
    value = fallback ? fallback : "";
    return 0;
}
int CKVERegistry::ReadDoubleOr(const std::string& name, double& value, double fallback)
{
    return ReadOr(&CKVERegistry::ReadDouble, name, value, fallback);
}
int CKVERegistry::ReadFloatOr(const std::string& name, float& value, float fallback)
{
    return ReadOr(&CKVERegistry::ReadFloat, name, value, fallback);
}
int CKVERegistry::ReadLongOr(const std::string& name, std::int32_t& value, std::int32_t fallback)
{
    return ReadOr(&CKVERegistry::ReadLong, name, value, fallback);
}
int CKVERegistry::ReadUIntOr(const std::string& name, std::uint32_t& value, std::uint32_t fallback)
{
    return ReadOr(&CKVERegistry::ReadUInt, name, value, fallback);
}
int CKVERegistry::ReadIntOr(const std::string& name, std::int32_t& value, std::int32_t fallback)
{
    return ReadOr(&CKVERegistry::ReadInt, name, value, fallback);
}
int CKVERegistry::ReadCharOr(const std::string& name, char& value, char fallback)
{
    return ReadOr(&CKVERegistry::ReadChar, name, value, fallback);
}
int CKVERegistry::ReadByteOr(const std::string& name, std::uint8_t& value, std::uint8_t fallback)
{
    return ReadOr(&CKVERegistry::ReadByte, name, value, fallback);
}

// A stored value is accepted whatever its type when it fits the variable;
// a shorter one fills only the leading bytes, as the registry did.
int CKVERegistry::ReadBool(const std::string& name, bool& value)
{
    std::uint8_t b = value ? 1 : 0;
    const int ok = Query(name, &b, 1);
    if (ok)
        value = b != 0;
    return ok;
}
int CKVERegistry::ReadWord(const std::string& name, std::uint16_t& value)
{
    return Query(name, &value, 2);
}
int CKVERegistry::ReadDword(const std::string& name, std::uint32_t& value)
{
    return Query(name, &value, 4);
}
int CKVERegistry::ReadDouble(const std::string& name, double& value)
{
    return Query(name, &value, 8);
}
int CKVERegistry::ReadFloat(const std::string& name, float& value)
{
    return Query(name, &value, 4);
}
int CKVERegistry::ReadLong(const std::string& name, std::int32_t& value)
{
    return Query(name, &value, 4);
}
int CKVERegistry::ReadUInt(const std::string& name, std::uint32_t& value)
{
    return Query(name, &value, 4);
}
int CKVERegistry::ReadInt(const std::string& name, std::int32_t& value)
{
    return Query(name, &value, 4);
}
int CKVERegistry::ReadChar(const std::string& name, char& value)
{
    return Query(name, &value, 1);
}
int CKVERegistry::ReadByte(const std::string& name, std::uint8_t& value)
{
    return Query(name, &value, 1);
}

int CKVERegistry::ReadBinary(const std::string& name, void* buffer, std::uint32_t size)
{
    return Query(name, buffer, size);
}

int CKVERegistry::ReadByteArray(const std::string& name, std::vector<std::uint8_t>& value)
{
    std::int32_t count = 0;
    if (!ReadInt(name + kByteArraySize, count) || count < 0)
    {
        value.clear();
        return 0;
    }
    value.resize(static_cast<std::size_t>(count));
    return ReadBinary(name, value.data(), static_cast<std::uint32_t>(count));
}

int CKVERegistry::ReadString(const std::string& name, std::string& value)
{
    char buffer[kStringBuffer] = {};
    if (!Query(name, buffer, kStringBuffer))
        return 0;
    value.assign(buffer, strnlen(buffer, kStringBuffer));
    return 1;
}

int CKVERegistry::ReadWindowPlacement(WindowPlacement* placement)
{
    if (!placement)
        return 0;
    placement->length = sizeof(WindowPlacement);
    return Query(kWindow, placement, sizeof(WindowPlacement));
}

int CKVERegistry::ReadDisplaySettings(DisplayRegistrySettings* settings)
{
    if (!settings)
        return 0;
    settings->placement.length = sizeof(WindowPlacement);
    return Query(kDisplaySettings, settings, sizeof(DisplayRegistrySettings));
}

std::vector<std::string> CKVERegistry::ValueNames()
{
    return m_key ? m_key->ValueNames() : std::vector<std::string>{};
}

std::int32_t CKVERegistry::DeleteKeyTree(const std::string& keyPath)
{
    return DeleteRegistryTree(HKEY_CURRENT_USER, keyPath);
}

int CKVERegistry::DeleteValue(const std::string& name)
{
    return m_key && m_key->DeleteValue(name) == kErrorSuccess ? 1 : 0;
}

std::string CKVERegistry::GetSectionPath() const
{
    return m_section.empty() ? m_application : m_application + "\\" + m_section;
}

int CKVERegistry::SetValueRaw(const char* name, std::uint32_t type, const void* data, std::uint32_t size)
{
    return Write(name ? name : "", type, data, size);
}

int CKVERegistry::QueryValueRaw(const char* name, std::uint32_t* type, void* buffer, std::uint32_t* size)
{
    return m_key && m_key->QueryValue(name ? name : "", type, buffer, size) == kErrorSuccess ? 1 : 0;
}

std::string CKVERegistry::BarStateProfile(const std::string& barStateName) const
{
    std::string profile = m_section;
    if (!m_section.empty())
        profile += "\\";
    return profile + (barStateName.empty() ? std::string("BarState") : barStateName);
}

int CKVERegistry::SaveBarState(IBarStateFrame* frame, std::string barStateName)
{
    if (frame)
        frame->SaveBarState(BarStateProfile(barStateName));
    return 1;
}

int CKVERegistry::LoadBarState(IBarStateFrame* frame, std::string barStateName)
{
    if (!frame || !VerifyBarState(frame))
        return 0;
    frame->LoadBarState(BarStateProfile(barStateName));
    return 1;
}

bool CKVERegistry::VerifyBarState(IBarStateFrame* frame)
{
    if (!frame)
        return false;
    for (const auto& entry : frame->LoadDockState("BarState"))
    {
        if (!entry || entry->containedBars.size() > kMaxContainedBars)
            return false;
        if (frame->HasControlBar(entry->barId))
        {
            if (frame->IsStatusBar(entry->barId))
                frame->EnableDocking(entry->barId, kDockBottom);
        }
        else if (!entry->floating)
        {
            return false;
        }
        for (std::uint32_t id : entry->containedBars)
        {
            if (id == 0)
                continue;
            if (!frame->HasControlBar(id > 0xFFFF ? (id & 0xFFFF) : id))
                return false;
        }
    }
    return true;
}

} // namespace Kve
