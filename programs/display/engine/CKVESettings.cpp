#include "programs/display/engine/CKVESettings.h"

#include "core/AnsiText.h"
#include "programs/display/engine/IDockStateBytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace Kve
{

namespace
{

const char* const kByteArraySizeSuffix = "-size of bytearray";
const char* const kBarState = "BarState";
const char* const kWindowPlacement = "WindowPlacement";
const char* const kDisplaySettings = "DspSettings";

std::string InFolder(const std::string& folder, const std::string& fileName)
{
    return folder + "/" + fileName;
}

} // namespace

std::string MakeSettingsFileName(const std::string& first, const std::string& second)
{
    return "Settings." + first + "." + second + ".xml";
}

CKVESettings::CKVESettings(std::string programName, std::string settingsName, std::string section)
    : programName_(std::move(programName)), settingsName_(std::move(settingsName)), section_(std::move(section)),
      document_(std::make_unique<CXMLSettings>())
{
    BuildPath();
}

CKVESettings::~CKVESettings() = default;

void CKVESettings::BuildPath()
{
    if (programName_.empty())
        throw std::invalid_argument("CKVESettings: the program name is empty");
    elementPath_ = programName_;
    if (!section_.empty())
    {
        if (section_.front() != '/')
            elementPath_ += '/';
        elementPath_ += section_;
    }
}

void CKVESettings::SetSection(const std::string& section)
{
    section_ = section;
    BuildPath();
}

bool CKVESettings::Load(const std::string& folder)
{
    return document_->Load(InFolder(folder, GetFileName()));
}

bool CKVESettings::LoadFile(const std::string& folder, const std::string& fileName)
{
    return document_->Load(InFolder(folder, fileName));
}

bool CKVESettings::SaveToFolder(const std::string& folder, bool indented, std::string* path)
{
    const std::string target = InFolder(folder, GetFileName());
    if (path)
        *path = target;
    return indented ? document_->SaveIndented(target, false) : document_->Save(target);
}

bool CKVESettings::SaveFile(const std::string& folder, const std::string& baseName, bool indented)
{
    const std::string target = InFolder(folder, baseName + ".xml");
    return indented ? document_->SaveIndented(target, false) : document_->Save(target);
}

// Writes ----------------------------------------------------------------

int CKVESettings::WriteBool(const std::string& name, bool value)
{
    return document_->WriteValue(elementPath_, name, XmlTypedValue::Boolean(value)) ? 1 : 0;
}

int CKVESettings::WriteWord(const std::string& name, std::uint16_t value)
{
    return document_->WriteValue(elementPath_, name, XmlTypedValue::UI2(value)) ? 1 : 0;
}

int CKVESettings::WriteDword(const std::string& name, std::uint32_t value)
{
    return document_->WriteValue(elementPath_, name, XmlTypedValue::UI4(value)) ? 1 : 0;
}

int CKVESettings::WriteUInt(const std::string& name, std::uint32_t value)
{
    return WriteDword(name, value);
}

int CKVESettings::WriteLong(const std::string& name, std::int32_t value)
{
    return document_->WriteValue(elementPath_, name, XmlTypedValue::I4(value)) ? 1 : 0;
}

int CKVESettings::WriteInt(const std::string& name, std::int32_t value)
{
    return document_->WriteValue(elementPath_, name, XmlTypedValue::Int(value)) ? 1 : 0;
}

int CKVESettings::WriteChar(const std::string& name, char value)
{
    return document_->WriteValue(elementPath_, name, XmlTypedValue::I1(static_cast<std::int8_t>(value))) ? 1 : 0;
}

int CKVESettings::WriteByte(const std::string& name, std::uint8_t value)
{
    return document_->WriteValue(elementPath_, name, XmlTypedValue::UI1(value)) ? 1 : 0;
}

int CKVESettings::WriteDouble(const std::string& name, double value)
{
    return document_->WriteValue(elementPath_, name, XmlTypedValue::R8(value)) ? 1 : 0;
}

int CKVESettings::WriteFloat(const std::string& name, float value)
{
    return document_->WriteValue(elementPath_, name, XmlTypedValue::R4(value)) ? 1 : 0;
}

int CKVESettings::WriteString(const std::string& name, const std::string& value)
{
    return document_->WriteText(elementPath_, name, AnsiToUtf8(value)) ? 1 : 0;
}

int CKVESettings::WriteText(const std::string& name, const char* value)
{
    return WriteString(name, value ? std::string(value) : std::string());
}

int CKVESettings::WriteBinary(const std::string& name, const void* data, std::uint32_t size)
{
    return document_->WriteBinary(elementPath_, name, data, size) ? 1 : 0;
}

int CKVESettings::WriteByteArray(const std::string& name, const std::vector<std::uint8_t>& value)
{
    WriteInt(name + kByteArraySizeSuffix, static_cast<std::int32_t>(value.size()));
    return WriteBinary(name, value.data(), static_cast<std::uint32_t>(value.size()));
}

int CKVESettings::SaveBarState(IBarStateFrame* frame, std::string barStateName)
{
    auto* dock = dynamic_cast<IDockStateBytes*>(frame);
    if (!dock)
        return 0;
    const auto bytes = dock->SaveDockStateBytes();
    return WriteBinary(barStateName + kBarState, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

int CKVESettings::WriteWindowPlacement(WindowPlacement placement)
{
    placement.length = sizeof(WindowPlacement);
    return WriteBinary(kWindowPlacement, &placement, sizeof placement);
}

int CKVESettings::WriteDisplaySettings(DisplayRegistrySettings settings)
{
    settings.placement.length = sizeof(WindowPlacement);
    return WriteBinary(kDisplaySettings, &settings, sizeof settings);
}

// Reads -----------------------------------------------------------------

std::optional<XmlTypedValue> CKVESettings::Read(const std::string& name)
{
    XmlTypedValue value;
    if (!document_->ReadValue(elementPath_, name, value, false))
        return std::nullopt;
    return value;
}

template <typename T>
int CKVESettings::ReadIntegral(const std::string& name, T& value)
{
    const auto stored = Read(name);
    if (!stored)
        return 0;
    const auto number = stored->ToInteger(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    if (!number)
        return 0;
    value = static_cast<T>(*number);
    return 1;
}

template <typename T, typename R>
int CKVESettings::ReadOr(R result, T& value, T fallback)
{
    if (result)
        return 1;
    value = fallback;
    return 0;
}

int CKVESettings::ReadBool(const std::string& name, bool& value)
{
    const auto stored = Read(name);
    const auto boolean = stored ? stored->ToBool() : std::nullopt;
    if (!boolean)
        return 0;
    value = *boolean;
    return 1;
}

int CKVESettings::ReadWord(const std::string& name, std::uint16_t& value) { return ReadIntegral(name, value); }
int CKVESettings::ReadDword(const std::string& name, std::uint32_t& value) { return ReadIntegral(name, value); }
int CKVESettings::ReadLong(const std::string& name, std::int32_t& value) { return ReadIntegral(name, value); }
int CKVESettings::ReadUInt(const std::string& name, std::uint32_t& value) { return ReadIntegral(name, value); }
int CKVESettings::ReadInt(const std::string& name, std::int32_t& value) { return ReadIntegral(name, value); }
int CKVESettings::ReadByte(const std::string& name, std::uint8_t& value) { return ReadIntegral(name, value); }

int CKVESettings::ReadChar(const std::string& name, char& value)
{
    std::int8_t number = 0;
    if (!ReadIntegral(name, number))
        return 0;
    value = static_cast<char>(number);
    return 1;
}

int CKVESettings::ReadDouble(const std::string& name, double& value)
{
    const auto stored = Read(name);
    const auto real = stored ? stored->ToReal() : std::nullopt;
    if (!real)
        return 0;
    value = *real;
    return 1;
}

int CKVESettings::ReadFloat(const std::string& name, float& value)
{
    double real = 0.0;
    if (!ReadDouble(name, real) || (std::isfinite(real) && std::fabs(real) > std::numeric_limits<float>::max()))
        return 0;
    value = static_cast<float>(real);
    return 1;
}

int CKVESettings::ReadString(const std::string& name, std::string& value)
{
    std::string text;
    if (!document_->ReadText(elementPath_, name, text))
        return 0;
    value = Utf8ToAnsi(text);
    return 1;
}

int CKVESettings::ReadBoolOr(const std::string& name, bool& value, bool fallback)
{
    return ReadOr(ReadBool(name, value), value, fallback);
}
int CKVESettings::ReadWordOr(const std::string& name, std::uint16_t& value, std::uint16_t fallback)
{
    return ReadOr(ReadWord(name, value), value, fallback);
}
int CKVESettings::ReadDwordOr(const std::string& name, std::uint32_t& value, std::uint32_t fallback)
{
    return ReadOr(ReadDword(name, value), value, fallback);
}
int CKVESettings::ReadDoubleOr(const std::string& name, double& value, double fallback)
{
    return ReadOr(ReadDouble(name, value), value, fallback);
}
int CKVESettings::ReadFloatOr(const std::string& name, float& value, float fallback)
{
    return ReadOr(ReadFloat(name, value), value, fallback);
}
int CKVESettings::ReadLongOr(const std::string& name, std::int32_t& value, std::int32_t fallback)
{
    return ReadOr(ReadLong(name, value), value, fallback);
}
int CKVESettings::ReadUIntOr(const std::string& name, std::uint32_t& value, std::uint32_t fallback)
{
    return ReadOr(ReadUInt(name, value), value, fallback);
}
int CKVESettings::ReadIntOr(const std::string& name, std::int32_t& value, std::int32_t fallback)
{
    return ReadOr(ReadInt(name, value), value, fallback);
}
int CKVESettings::ReadCharOr(const std::string& name, char& value, char fallback)
{
    return ReadOr(ReadChar(name, value), value, fallback);
}
int CKVESettings::ReadByteOr(const std::string& name, std::uint8_t& value, std::uint8_t fallback)
{
    return ReadOr(ReadByte(name, value), value, fallback);
}
int CKVESettings::ReadStringOr(const std::string& name, std::string& value, const char* fallback)
{
    return ReadOr(ReadString(name, value), value, std::string(fallback ? fallback : ""));
}

int CKVESettings::ReadBinary(const std::string& name, void* buffer, std::uint32_t size)
{
    std::uint32_t copied = 0;
    return document_->ReadBinary(elementPath_, name, size, buffer, copied) ? 1 : 0;
}

int CKVESettings::ReadByteArray(const std::string& name, std::vector<std::uint8_t>& value)
{
    std::int32_t size = 0;
    if (!ReadInt(name + kByteArraySizeSuffix, size) || size < 0)
    {
        value.clear();
        return 0;
    }
    value.resize(static_cast<std::size_t>(size));
    return ReadBinary(name, value.data(), static_cast<std::uint32_t>(value.size()));
}

int CKVESettings::LoadBarState(IBarStateFrame* frame, std::string barStateName)
{
    auto* dock = dynamic_cast<IDockStateBytes*>(frame);
    const std::string name = barStateName + kBarState;
    std::uint32_t length = 0;
    if (!dock || !document_->GetBinaryLength(elementPath_, name, length))
        return 0;
    std::vector<std::uint8_t> bytes(length);
    std::uint32_t copied = 0;
    if (!document_->ReadBinary(elementPath_, name, length, bytes.data(), copied))
        return 0;
    bytes.resize(copied);
    return dock->RestoreDockStateBytes(bytes) ? 1 : 0;
}

int CKVESettings::ReadWindowPlacement(WindowPlacement* placement)
{
    placement->length = sizeof(WindowPlacement);
    return ReadBinary(kWindowPlacement, placement, sizeof *placement);
}

int CKVESettings::ReadDisplaySettings(DisplayRegistrySettings* settings)
{
    settings->placement.length = sizeof(WindowPlacement);
    return ReadBinary(kDisplaySettings, settings, sizeof *settings);
}

std::vector<std::string> CKVESettings::ValueNames()
{
    std::vector<std::string> entries;
    document_->ReadSectionEntries(elementPath_, entries);
    for (std::string& entry : entries)
        entry.erase(std::min(entry.find('='), entry.size()));
    return entries;
}

std::int32_t CKVESettings::DeleteKeyTree(const std::string& keyPath)
{
    document_->DeleteSection(keyPath);
    return 0;
}

} // namespace Kve
