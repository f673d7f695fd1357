#pragma once
// A small typed settings store held as one XML document in memory and kept
// in one file. A value is addressed by a section path ('/' nests elements
// under the root) and a value name (one element in the section); its text
// is the value, tagged "dt:dt" with its XML-Data type when it is typed.
// Names are cleaned to element names first: any character that is not an
// ASCII letter, digit, '-', '_', '\', '/' or '.' becomes '_', and a leading
// digit, '-' or '.' gets a '_' in front. A name that is still no element
// name (a backslash, a later part starting with a digit) cannot be stored.
//
// Writes change only the memory; `Save` writes the whole document aside
// and renames it over the file, so a failed save never spoils the old one.

#include "programs/display/engine/XmlSettingsNode.h"
#include "programs/display/engine/XmlTypedValue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kve
{

class CXMLSettings
{
public:
    CXMLSettings();
    CXMLSettings(std::string rootName, std::string version, bool declareTypes);
    virtual ~CXMLSettings();

    void Close();
    bool CreateDocument();
    /// Replaces the document by the file's content; a missing or damaged
    /// file leaves an empty document and gives false (`GetLastError` says why).
    bool Load(const std::string& path);
    bool LoadXml(const std::string& xml);
    bool GetXml(std::string& xml) const;
    bool Save(const std::string& path);
    /// The same document text as `Save` (which indents already); the
    /// encoding is always UTF-8.
    bool SaveIndented(const std::string& path, bool keepEncoding);
    const std::string& GetLastError() const { return lastError_; }

    bool WriteValue(const std::string& section, const std::string& key, const XmlTypedValue& value);
    /// Without `forceType` the out value gets the stored type and text (no
    /// type for a plain text); with it the stored type becomes the caller's.
    /// False, out value untouched, when there is no element or its text is
    /// no valid form of its type.
    bool ReadValue(const std::string& section, const std::string& key, XmlTypedValue& value, bool forceType);

    bool WriteText(const std::string& section, const std::string& key, const std::string& text);
    bool ReadText(const std::string& section, const std::string& key, std::string& text);

    bool WriteBinary(const std::string& section, const std::string& key, const void* bytes, std::uint32_t length);
    bool GetBinaryLength(const std::string& section, const std::string& key, std::uint32_t& length);
    /// Copies at most `bufferSize` bytes; `length` gets the count copied.
    bool ReadBinary(const std::string& section, const std::string& key, std::uint32_t bufferSize, void* buffer,
                    std::uint32_t& length);

    bool WriteStringList(const std::string& section, const std::string& key, const std::vector<std::string>& list);
    bool ReadStringList(const std::string& section, const std::string& key, std::vector<std::string>& list);

    bool WriteSectionEntries(const std::string& section, const std::vector<std::string>& entries);
    bool ReadSectionEntries(const std::string& section, std::vector<std::string>& entries);

    bool WriteAttribute(const std::string& section, const std::string& key, const std::string& attribute,
                        const std::string& text);
    bool ReadAttribute(const std::string& section, const std::string& key, const std::string& attribute,
                       std::string& text);

    void DeleteValue(const std::string& section, const std::string& key);
    void DeleteSection(const std::string& section);

    static std::string CleanName(const std::string& name);
    /// The data-type name a value is stored with (its maker chose it).
    static const std::string& TypeName(const XmlTypedValue& value) { return value.type; }

private:
    XmlSettingsNode* GetRootElement(bool create);
    XmlSettingsNode* GetSectionNode(const std::string& section, bool create);
    XmlSettingsNode* GetValueNode(const std::string& section, const std::string& key, bool create);
    XmlSettingsNode* CreatePath(XmlSettingsNode* parent, const std::string& path);
    std::string Cleaned(const std::string& name) const;

    std::unique_ptr<XmlSettingsNode> root_;
    bool hasDocument_ = false;
    std::string rootName_ = "settings";
    std::string version_ = "1.0";
    bool declareTypes_ = true;
    bool cleanNames_ = true;
    std::string lastError_;
};

} // namespace Kve
