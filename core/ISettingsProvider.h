#pragma once
// The one interface through which programs read and write their persistent
// settings: typed values under a value name, a window placement, the
// display record and the docking state of a frame's bars. Every operation
// returns 1 on success and 0 on failure unless said otherwise; a read with
// a default ("...Or") stores the default when the read fails.

#include "core/BarStateFrame.h"
#include "core/WindowPlacement.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kve
{

class ISettingsProvider
{
public:
    virtual ~ISettingsProvider();

    /// Stores the bytes of the string as they are.
    virtual int WriteStdString(const std::string& name, const std::string& value);
    virtual int WriteBool(const std::string& name, bool value) = 0;
    virtual int WriteWord(const std::string& name, std::uint16_t value) = 0;
    virtual int WriteDword(const std::string& name, std::uint32_t value) = 0;
    virtual int WriteByteArray(const std::string& name, const std::vector<std::uint8_t>& value) = 0;
    virtual int WriteBinary(const std::string& name, const void* data, std::uint32_t size) = 0;
    virtual int WriteText(const std::string& name, const char* value) = 0;
    virtual int WriteString(const std::string& name, const std::string& value) = 0;
    virtual int WriteDouble(const std::string& name, double value) = 0;
    virtual int WriteFloat(const std::string& name, float value) = 0;
    virtual int WriteLong(const std::string& name, std::int32_t value) = 0;
    virtual int WriteUInt(const std::string& name, std::uint32_t value) = 0;
    virtual int WriteInt(const std::string& name, std::int32_t value) = 0;
    virtual int WriteChar(const std::string& name, char value) = 0;
    virtual int WriteByte(const std::string& name, std::uint8_t value) = 0;
    virtual int SaveBarState(IBarStateFrame* frame, std::string barStateName) = 0;
    virtual int WriteWindowPlacement(WindowPlacement placement) = 0;
    virtual int WriteDisplaySettings(DisplayRegistrySettings settings) = 0;

    virtual int ReadBoolOr(const std::string& name, bool& value, bool fallback) = 0;
    virtual int ReadWordOr(const std::string& name, std::uint16_t& value, std::uint16_t fallback) = 0;
    virtual int ReadDwordOr(const std::string& name, std::uint32_t& value, std::uint32_t fallback) = 0;
    virtual int ReadStringOr(const std::string& name, std::string& value, const char* fallback) = 0;
    virtual int ReadDoubleOr(const std::string& name, double& value, double fallback) = 0;
    virtual int ReadFloatOr(const std::string& name, float& value, float fallback) = 0;
    virtual int ReadLongOr(const std::string& name, std::int32_t& value, std::int32_t fallback) = 0;
    virtual int ReadUIntOr(const std::string& name, std::uint32_t& value, std::uint32_t fallback) = 0;
    virtual int ReadIntOr(const std::string& name, std::int32_t& value, std::int32_t fallback) = 0;
    virtual int ReadCharOr(const std::string& name, char& value, char fallback) = 0;
    virtual int ReadByteOr(const std::string& name, std::uint8_t& value, std::uint8_t fallback) = 0;

    /// Reads an "ANSI" (Windows-1252) string and gives it back as UTF-8; a
    /// missing value leaves the text as it was.
    virtual int ReadStdString(const std::string& name, std::string& value);
    virtual int ReadBool(const std::string& name, bool& value) = 0;
    virtual int ReadWord(const std::string& name, std::uint16_t& value) = 0;
    virtual int ReadDword(const std::string& name, std::uint32_t& value) = 0;
    virtual int ReadByteArray(const std::string& name, std::vector<std::uint8_t>& value) = 0;
    virtual int ReadBinary(const std::string& name, void* buffer, std::uint32_t size) = 0;
    /// Texts of 260 bytes or more (terminator included) cannot be read.
    virtual int ReadString(const std::string& name, std::string& value) = 0;
    virtual int ReadDouble(const std::string& name, double& value) = 0;
    virtual int ReadFloat(const std::string& name, float& value) = 0;
    virtual int ReadLong(const std::string& name, std::int32_t& value) = 0;
    virtual int ReadUInt(const std::string& name, std::uint32_t& value) = 0;
    virtual int ReadInt(const std::string& name, std::int32_t& value) = 0;
    virtual int ReadChar(const std::string& name, char& value) = 0;
    virtual int ReadByte(const std::string& name, std::uint8_t& value) = 0;
    virtual int LoadBarState(IBarStateFrame* frame, std::string barStateName) = 0;
    virtual int ReadWindowPlacement(WindowPlacement* placement) = 0;
    virtual int ReadDisplaySettings(DisplayRegistrySettings* settings) = 0;

    /// The key path of the provider (without "\Settings").
    virtual std::string GetKeyPath() = 0;
    /// Deletes a key tree of the current user; the platform error code (0 on success).
    virtual std::int32_t DeleteKeyTree(const std::string& keyPath) = 0;
    /// The names of the values the provider holds, so that a reader of a
    /// numbered list looks up the entries present, not every number a
    /// stored count claims.
    virtual std::vector<std::string> ValueNames() = 0;
};

} // namespace Kve
