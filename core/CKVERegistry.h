#pragma once
// Settings provider on the settings store: one open key, each typed value
// one value of that key. The key is Software\KVE\<product>\<version>\<module>
// [\<application>[\<section>]], with "\Settings" behind it when the provider
// is made with an application (also an empty one).
//
// Stored forms: bool, char, byte 1 byte, word 2, double word and long 4,
// float 4, double 8, all binary; int and unsigned int a double word value;
// texts a string value with their terminating zero; a byte array a binary
// value plus a double word "<name>-size of bytearray" with its length.

#include "core/ISettingsProvider.h"
#include "core/RegistryKey.h"

#include <memory>
#include <string>

namespace Kve
{

class CKVERegistry : public ISettingsProvider
{
public:
    CKVERegistry(int product, int module, RegistryRoot root = HKEY_CURRENT_USER, bool view32 = false);
    CKVERegistry(const std::string& application, int product, int module, RegistryRoot root = HKEY_CURRENT_USER,
                 bool view32 = false);
    CKVERegistry(const std::string& application, const std::string& section, int product, int module,
                 RegistryRoot root = HKEY_CURRENT_USER, bool view32 = false);
    ~CKVERegistry() override;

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

    std::string GetKeyPath() override { return m_keyPath; }
    std::int32_t DeleteKeyTree(const std::string& keyPath) override;
    std::vector<std::string> ValueNames() override;

    virtual int DeleteValue(const std::string& name);
    /// Checks the bar state saved under the profile "BarState" against the
    /// frame's bars (making a status bar dockable at the bottom).
    virtual bool VerifyBarState(IBarStateFrame* frame);

    /// The application, and "\" and the section when there is one.
    std::string GetSectionPath() const;
    int SetValueRaw(const char* name, std::uint32_t type, const void* data, std::uint32_t size);
    int QueryValueRaw(const char* name, std::uint32_t* type, void* buffer, std::uint32_t* size);

    int GetProduct() const { return m_product; }
    int GetModule() const { return m_module; }
    bool IsOpen() const { return m_key != nullptr; }
    /// Replaces the open key (null closes it).
    void ReplaceKey(std::unique_ptr<RegistryKey> key) { m_key = std::move(key); }

private:
    void OpenKey(RegistryRoot root, bool withSettings);
    int Write(const std::string& name, std::uint32_t type, const void* data, std::uint32_t size);
    int Query(const std::string& name, void* buffer, std::uint32_t size);
    template <typename T>
    int ReadOr(int (CKVERegistry::*read)(const std::string&, T&), const std::string& name, T& value, T fallback);
    std::string BarStateProfile(const std::string& barStateName) const;

    std::unique_ptr<RegistryKey> m_key;
    std::string m_keyPath;
    std::string m_section;
    std::string m_application;
    int m_product;
    int m_module;
};

} // namespace Kve
