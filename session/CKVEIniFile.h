#pragma once
// One generic driver definition file: an INI file with the driver's general
// data, string splitting, checksum, time tag, items and events. A definition
// found in a working-folder copy is never changed in place: the first write
// copies it into the shared definitions folder and goes on with the copy.

#include "session/CGenericEventList.h"
#include "session/CGenericItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sDefinitionGeneral
{
    std::int32_t revision = 0;
    std::string version;
    std::string description;
    std::string name;
    std::string type;
    std::string executable;
    std::string slots = "0";
    std::string endpoint;
};

struct sDefinitionString
{
    std::string startChars;
    std::int32_t terminationChar = 10;
    std::int32_t separationChar = 0;
    std::int32_t minimumLengthFlag = 0;
    std::int32_t maximumLengthFlag = 0;
    std::int32_t minimumLength = 0;
    std::int32_t maximumLength = 0;
    std::int32_t numberOfItems = 0;
};

struct sDefinitionChecksum
{
    std::int32_t enable = 0;
    std::int32_t method = 1;
    std::int32_t startAt = 0;
    std::int32_t stopAt = 0;
    std::int32_t position = 0;
    std::int32_t length = 0;
    std::int32_t encoding = 1;
};

class CKVEIniFile
{
public:
    static constexpr int kSharedDefinitionsFolder = 4;
    static constexpr int kWorkingDefinitionsFolder = 3;
    static constexpr int kWorkingIniFolder = 5;

    CKVEIniFile() = default;
    /// With `search`, the first of the folder kinds 4, 3, 5 holding `name`,
    /// else the shared definitions folder; without, `name` as it stands.
    CKVEIniFile(const std::string& name, bool search);

    const std::string& GetPath() const { return m_path; }

    void WriteGeneral(const std::string& version, const std::string& description,
                      const std::string& name, const std::string& type,
                      const std::string& executable, const std::string& slots,
                      const std::string& endpoint);
    void WriteString(const sDefinitionString& s);
    void WriteChecksum(const sDefinitionChecksum& c);
    void WriteTimeTag(std::int32_t applyGpsToUtc, std::int32_t useSystemDate);
    void WriteItem(const CGenericItem& item);
    void WriteEventCounts(std::int32_t classes, std::int32_t events);
    void WriteEventClass(const CGenericEventClass& eventClass);
    void WriteEvent(const CGenericEvent& event);
    void WriteValue(const std::string& section, const std::string& key, const std::string& value);
    void WriteValue(const std::string& section, const std::string& key, std::int32_t value);
    void WriteValue(const std::string& section, const std::string& key, float value);
    void WriteValue(const std::string& section, const std::string& key, double value);

    void ReadGeneral(sDefinitionGeneral& g) const;
    /// Version, description, name, the leading number of "Type" and the executable.
    void ReadGeneralShort(std::string& version, std::string& description, std::string& name,
                          std::int32_t& type, std::string& executable) const;
    void ReadString(sDefinitionString& s) const;
    void ReadChecksum(sDefinitionChecksum& c) const;
    void ReadTimeTag(std::int32_t& applyGpsToUtc, std::int32_t& useSystemDate) const;
    /// Null when the item's "SystemId" is missing, 0 or negative.
    std::unique_ptr<CGenericItem> ReadItem(std::int32_t n) const;
    void ReadEventCounts(std::int32_t& classes, std::int32_t& events) const;
    std::unique_ptr<CGenericEventClass> ReadEventClass(std::int32_t n) const;
    std::unique_ptr<CGenericEvent> ReadEvent(std::int32_t n) const;
    /// Empties and fills both lists; false (lists empty) for an empty path.
    bool ReadEvents(CGenericEventClassList& classes, CGenericEventList& events) const;
    std::int32_t GetRevision() const;
    std::int32_t GetNumberOfItems() const;

    /// True when the delivered text (value or default) is not empty.
    bool ReadValue(const std::string& section, const std::string& key, std::string& value,
                   const std::string& fallback) const;
    bool ReadValue(const std::string& section, const std::string& key, std::int32_t& value,
                   const std::string& fallback) const;
    bool ReadNonNegative(const std::string& section, const std::string& key, std::int32_t& value,
                         const std::string& fallback) const;
    bool ReadValue(const std::string& section, const std::string& key, float& value,
                   const std::string& fallback) const;
    bool ReadValue(const std::string& section, const std::string& key, double& value,
                   const std::string& fallback) const;

    bool Delete();
    void MakeWritableCopy();

    static std::string ChecksumMethodName(std::int32_t code);
    static std::int32_t ChecksumMethodFromName(const std::string& name);
    static std::string ChecksumEncodingName(std::int32_t code);
    static std::int32_t ChecksumEncodingFromName(const std::string& name);
    /// Full paths of the definition files, one per file name, shared over working copies.
    static void ListDefinitionFiles(std::vector<std::string>& out);
    static bool FindDefinitionFile(const std::string& name, std::string& path);

private:
    std::string Text(const std::string& section, const std::string& key, const std::string& fallback) const;
    std::int32_t Integer(const std::string& section, const std::string& key, std::int32_t fallback) const;
    double Real(const std::string& section, const std::string& key) const;

    std::string m_path;
};
