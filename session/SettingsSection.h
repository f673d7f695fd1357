#pragma once
// The settings objects of a session keep their values one key level below
// their caller's: the caller's key path with a level of the object's own
// name inserted before the final "\Settings". These helpers open that level
// and write the two number forms the stored values use.

#include "core/CKVERegistry.h"
#include "core/ProductKeys.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace Kve
{

/// The provider of the caller's level `section`.
inline CKVERegistry OpenSettingsSection(CKVERegistry& caller, const char* section)
{
    return CKVERegistry(caller.GetSectionPath(), section, caller.GetProduct(), caller.GetModule());
}

/// Removes the level `section` below the caller's key with all its sub-keys.
inline void DeleteSettingsSection(CKVERegistry& caller, const char* section)
{
    DeleteProductSettings(caller.GetSectionPath().c_str(), section, caller.GetProduct(), caller.GetModule());
}

/// A 32-bit number as a REG_DWORD value.
inline void WriteDwordValue(CKVERegistry& reg, const std::string& name, std::int32_t value)
{
    reg.WriteInt(name, value);
}

/// A 32-bit number as its four raw bytes (REG_BINARY).
inline void WriteRawInt32(CKVERegistry& reg, const std::string& name, std::int32_t value)
{
    reg.WriteBinary(name, &value, sizeof value);
}

/// Copies the four stored bytes of a value into `target` when the value exists.
inline bool ReadInt32Value(CKVERegistry& reg, const std::string& name, std::int32_t& target)
{
    std::int32_t value = 0;
    if (!reg.ReadBinary(name, &value, sizeof value))
        return false;
    target = value;
    return true;
}

inline bool ReadUInt32Value(CKVERegistry& reg, const std::string& name, std::uint32_t& target)
{
    std::int32_t value = 0;
    if (!ReadInt32Value(reg, name, value))
        return false;
    target = static_cast<std::uint32_t>(value);
    return true;
}

} // namespace Kve
