#pragma once
// The display program's file-based settings provider: every value of the
// provider is an element under "<program name>[/<section>]" of one XML
// settings document kept in "Settings.<program>.<settings name>.xml".
// Texts are Windows-1252 bytes in the interface and UTF-8 in the file.

#include "core/ISettingsProvider.h"
#include "programs/display/engine/CXMLSettings.h"

#include <memory>
#include <optional>
#include <string>

namespace Kve
{

/// "Settings." + first + "." + second + ".xml".
std::string MakeSettingsFileName(const std::string& first, const std::string& second);

class CKVESettings : public ISettingsProvider
{
public:
    /// Throws std::invalid_argument for an empty program name.
    CKVESettings(std::string programName, std::string settingsName, std::string section = {});
    ~CKVESettings() override;

    void SetSection(const std::string& section);
    std::string GetFileName() const { return MakeSettingsFileName(programName_, settingsName_); }
    /// Loads the file of this provider in `folder`; false for a missing or
    /// damaged file, which leaves an empty document.
    bool Load(const std::string& folder);
    bool LoadFile(const std::string& folder, const std::string& fileName);
    bool SaveToFolder(const std::string& folder, bool indented, std::string* path = nullptr);
    bool SaveFile(const std::string& folder, const std::string& baseName, bool indented);
    CXMLSettings& Document() { return *document_; }

    int WriteBool(const std::string& name, bool value) override;
    int WriteWord(const std::string& name, std::uint16_t value) override;
    int WriteDword(const std::string& name, std::uint32_t value) override;
    int WriteByteArray(const std::string& name, const std::vector<std::uint8_t>& value) override;
    int WriteBinary(const std::string& name, const void* data, std::uint32_t size) override;
    int WriteText(const std::string& name, const char* value) override;
    int WriteString(const std::string& name, const std::string& value) override;
    int WriteDouble(const std::string& name, double value) override;
    int WriteFloat(const std::string& name, float value) override;
    int WriteLong(const std::string& name, std::int32_t value) override;
    int WriteUInt(const std::string& name, std::uint32_t value) override;
    int WriteInt(const std::string& name, std::int32_t value) override;
    int WriteChar(const std::string& name, char value) override;
    int WriteByte(const std::string& name, std::uint8_t value) override;
    /// Needs a frame that hands out its docking state as bytes (IDockStateBytes).
    int SaveBarState(IBarStateFrame* frame, std::string barStateName) override;
    int WriteWindowPlacement(WindowPlacement placement) override;
    int WriteDisplaySettings(DisplayRegistrySettings settings) override;

    int ReadBoolOr(const std::string& name, bool& value, bool fallback) override;
    int ReadWordOr(const std::string& name, std::uint16_t& value, std::uint16_t fallback) override;
    int ReadDwordOr(const std::string& name, std::uint32_t& value, std::uint32_t fallback) override;
    int ReadStringOr(const std::string& name, std::string& value, const char* fallback) override;
    int ReadDoubleOr(const std::string& name, double& value, double fallback) override;
    int ReadFloatOr(const std::string& name, float& value, float fallback) override;
    int ReadLongOr(const std::string& name, std::int32_t& value, std::int32_t fallback) override;
    int ReadUIntOr(const std::string& name, std::uint32_t& value, std::uint32_t fallback) override;
    int ReadIntOr(const std::string& name, std::int32_t& value, std::int32_t fallback) override;
    int ReadCharOr(const std::string& name, char& value, char fallback) override;
    int ReadByteOr(const std::string& name, std::uint8_t& value, std::uint8_t fallback) override;

    int ReadBool(const std::string& name, bool& value) override;
    int ReadWord(const std::string& name, std::uint16_t& value) override;
    int ReadDword(const std::string& name, std::uint32_t& value) override;
    int ReadByteArray(const std::string& name, std::vector<std::uint8_t>& value) override;
    int ReadBinary(const std::string& name, void* buffer, std::uint32_t size) override;
    int ReadString(const std::string& name, std::string& value) override;
    int ReadDouble(const std::string& name, double& value) override;
    int ReadFloat(const std::string& name, float& value) override;
    int ReadLong(const std::string& name, std::int32_t& value) override;
    int ReadUInt(const std::string& name, std::uint32_t& value) override;
    int ReadInt(const std::string& name, std::int32_t& value) override;
    int ReadChar(const std::string& name, char& value) override;
    int ReadByte(const std::string& name, std::uint8_t& value) override;
    int LoadBarState(IBarStateFrame* frame, std::string barStateName) override;
    int ReadWindowPlacement(WindowPlacement* placement) override;
    int ReadDisplaySettings(DisplayRegistrySettings* settings) override;

    std::string GetKeyPath() override { return elementPath_; }
    /// Removes the element at `keyPath` taken from the root element; 0.
    std::int32_t DeleteKeyTree(const std::string& keyPath) override;
    std::vector<std::string> ValueNames() override;

private:
    void BuildPath();
    std::optional<XmlTypedValue> Read(const std::string& name);
    template <typename T>
    int ReadIntegral(const std::string& name, T& value);
    template <typename T, typename R>
    int ReadOr(R result, T& value, T fallback);

    std::string programName_;
    std::string settingsName_;
    std::string section_;
    std::string elementPath_;
    std::unique_ptr<CXMLSettings> document_;
};

} // namespace Kve
