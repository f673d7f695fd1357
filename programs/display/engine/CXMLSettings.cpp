/*
 * Stores settings as a tree of XML elements, where a section is a path below the root and a key is
 * a path below its section. Reads and writes go through GetValueNode, which cleans the names,
 * looks the element up and, if asked, creates what is not there. Typed values carry their type in
 * an attribute; binary data and string lists are built on top of them, while plain text skips the
 * type. Changes stay in memory until Save is called, and closing or destroying the object drops
 * them.
 */
#include "programs/display/engine/CXMLSettings.h"

#include "core/TextTrim.h"
#include "core/ReplaceFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

namespace Kve
{

namespace
{

const char* const kTypesNamespace = "urn:schemas-microsoft-com:datatypes";
const char* const kTypeAttribute = "dt:dt";
const char* const kTypesDeclaration = "xmlns:dt";

// Whether the "dt" prefix is declared on the element or above it.
bool DeclaresTypes(const XmlSettingsNode* node)
{
    for (; node; node = node->parent)
        if (node->FindAttribute(kTypesDeclaration))
            return true;
    return false;
}

// The parts of a path split at '/', blanks around them trimmed, empty ones dropped.
std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> parts;
    std::string part;
    // Blank parts vanish, so "a/ b //c" gives a, b, c, and a path of slashes alone gives no parts.
    auto flush = [&] {
        if (std::string trimmed = Kve::TrimText(part, " \t"); !trimmed.empty())
            parts.push_back(std::move(trimmed));
        part.clear();
    };
    for (const char c : path)
    {
        if (c == '/')
            flush();
        else
            part += c;
    }
    // The last part has no '/' after it and would be lost without this call.
    flush();
    return parts;
}

// The element at `path` below `parent`; null when a part is missing or is
// no element name (the lookup of such a path fails).
XmlSettingsNode* SelectPath(XmlSettingsNode* parent, const std::string& path)
{
    const auto parts = SplitPath(path);
    // An empty path finds nothing rather than the parent itself. DeleteValue depends on this: with
    // an empty key it would otherwise remove the whole section.
    if (parts.empty())
        return nullptr;
    for (const auto& part : parts)
    {
        if (!IsXmlElementName(part))
            return nullptr;
        parent = parent->FindChild(part);
        if (!parent)
            return nullptr;
    }
    return parent;
}

} // namespace

CXMLSettings::CXMLSettings() = default;

CXMLSettings::CXMLSettings(std::string rootName, std::string version, bool declareTypes)
    : rootName_(std::move(rootName)), version_(std::move(version)), declareTypes_(declareTypes)
{
}

CXMLSettings::~CXMLSettings()
{
    Close();
}

void CXMLSettings::Close()
{
    root_.reset();
    hasDocument_ = false;
}

bool CXMLSettings::CreateDocument()
{
    // An open document may have no root yet. The root is made by the first access that asks for
    // creation, and until then GetXml succeeds with an empty text.
    root_.reset();
    hasDocument_ = true;
    return true;
}

bool CXMLSettings::Load(const std::string& path)
{
    // Whatever was held before is discarded first, so after a failed load the object is an empty
    // document that can still be written to.
    CreateDocument();
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        lastError_ = path + ": cannot be opened";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!LoadXml(text.str()))
    {
        // Puts the path in front of the message that LoadXml has just set.
        lastError_ = path + ": " + lastError_;
        return false;
    }
    return true;
}

bool CXMLSettings::LoadXml(const std::string& xml)
{
    CreateDocument();
    std::string error;
    root_ = ParseXmlSettings(xml, error);
    lastError_ = root_ ? std::string() : "not a well-formed XML document (" + error + ")";
    return root_ != nullptr;
}

bool CXMLSettings::GetXml(std::string& xml) const
{
    if (!hasDocument_)
        return false;
    xml = root_ ? WriteXmlSettings(*root_) : std::string();
    return true;
}

bool CXMLSettings::Save(const std::string& path)
{
    std::string xml;
    if (!GetXml(xml))
        return false;
    std::string error;
    if (!ReplaceFileContents(path, xml, error))
    {
        lastError_ = path + ": " + error;
        return false;
    }
    return true;
}

bool CXMLSettings::SaveIndented(const std::string& path, bool /*keepEncoding*/)
{
    return hasDocument_ && Save(path);
}

XmlSettingsNode* CXMLSettings::GetRootElement(bool create)
{
    // A document is opened even when create is false; only the root element depends on that
    // argument.
    if (!hasDocument_)
        CreateDocument();
    // A root that was loaded is kept as it is: its name and version are not compared with the ones
    // given to the constructor.
    if (!root_ && create)
    {
        root_ = std::make_unique<XmlSettingsNode>();
        root_->name = rootName_;
        if (declareTypes_)
            root_->SetAttribute(kTypesDeclaration, kTypesNamespace);
        root_->SetAttribute("version", version_);
    }
    return root_.get();
}

std::string CXMLSettings::CleanName(const std::string& name)
{
    std::string cleaned = name;
    for (char& c : cleaned)
    {
        // Works byte by byte, so a character of two bytes in UTF-8 becomes two underscores. The
        // '/' is kept because paths are split at it later. Blanks are replaced before SplitPath
        // could trim them: "Pen / Color" becomes "Pen_/_Color".
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
                          || c == '_' || c == '\\' || c == '/' || c == '.';
        if (!kept)
            c = '_';
    }
    // Only the start of the whole path is looked at: "1st pen" becomes "_1st_pen", but in "a/1b"
    // the second part stays "1b".
    if (!cleaned.empty() && ((cleaned[0] >= '0' && cleaned[0] <= '9') || cleaned[0] == '-' || cleaned[0] == '.'))
        cleaned.insert(cleaned.begin(), '_');
    return cleaned;
}

std::string CXMLSettings::Cleaned(const std::string& name) const
{
    return cleanNames_ ? CleanName(name) : name;
}

XmlSettingsNode* CXMLSettings::GetSectionNode(const std::string& section, bool create)
{
    XmlSettingsNode* root = GetRootElement(create);
    // An empty section is refused even with create set; values cannot be stored directly under the
    // root this way.
    if (!root || section.empty())
        return nullptr;
    const std::string path = Cleaned(section);
    if (XmlSettingsNode* found = SelectPath(root, path))
        return found;
    return create ? CreatePath(root, path) : nullptr;
}

XmlSettingsNode* CXMLSettings::GetValueNode(const std::string& section, const std::string& key, bool create)
{
    // With create set, the section is made before the key is examined, so an empty or invalid key
    // returns null but leaves the section behind.
    XmlSettingsNode* sectionNode = GetSectionNode(section, create);
    if (!sectionNode)
        return nullptr;
    const std::string path = Cleaned(key);
    if (XmlSettingsNode* found = SelectPath(sectionNode, path))
        return found;
    return create ? CreatePath(sectionNode, path) : nullptr;
}

XmlSettingsNode* CXMLSettings::CreatePath(XmlSettingsNode* parent, const std::string& path)
{
    XmlSettingsNode* current = nullptr;
    for (const auto& part : SplitPath(path))
    {
        // An invalid name is an error of the DOM: what was made before it stays.
        if (!IsXmlElementName(part))
            return nullptr;
        // Existing parts are reused: if "a/b" is there, creating "a/c" adds only c below the same
        // a.
        current = parent->FindChild(part);
        if (!current)
            current = parent->AppendChild(part);
        parent = current;
    }
    // Still null when the path had no parts.
    return current;
}

bool CXMLSettings::WriteValue(const std::string& section, const std::string& key, const XmlTypedValue& value)
{
    // Checked before any element is created, so a refused text leaves the document unchanged.
    if (!IsStorableXmlText(value.text))
        return false;
    XmlSettingsNode* node = GetValueNode(section, key, true);
    if (!node)
        return false;
    node->SetAttribute(kTypeAttribute, value.type);
    // A root that came from another file, or one made without the types
    // namespace, leaves the prefix undeclared: declare it on the element.
    if (!DeclaresTypes(node))
        node->SetAttribute(kTypesDeclaration, kTypesNamespace);
    node->text = value.text;
    // The element becomes a plain value: writing key "a" removes anything stored under "a/b".
    node->children.clear();
    return true;
}

bool CXMLSettings::ReadValue(const std::string& section, const std::string& key, XmlTypedValue& value,
                             bool forceType)
{
    XmlSettingsNode* node = GetValueNode(section, key, false);
    if (!node)
        return false;
    // Here value.type is an input: the caller's type replaces the one on the element. This changes
    // the document itself, so a later Save writes the new type.
    if (forceType)
    {
        node->SetAttribute(kTypeAttribute, value.type);
        if (!DeclaresTypes(node))
            node->SetAttribute(kTypesDeclaration, kTypesNamespace);
    }
    const std::string* type = node->FindAttribute(kTypeAttribute);
    XmlTypedValue stored{type ? *type : std::string(), node->text};
    // The text has to fit its type. On failure the caller's value is left as it was.
    if (!stored.IsValid())
        return false;
    value = std::move(stored);
    return true;
}

bool CXMLSettings::WriteText(const std::string& section, const std::string& key, const std::string& text)
{
    // A text the file cannot hold would make the whole file unreadable.
    if (!IsStorableXmlText(text))
        return false;
    XmlSettingsNode* node = GetValueNode(section, key, true);
    if (!node)
        return false;
    // Attributes are not touched, so a type given by an earlier WriteValue stays on the element.
    node->text = text;
    node->children.clear();
    return true;
}

bool CXMLSettings::ReadText(const std::string& section, const std::string& key, std::string& text)
{
    const XmlSettingsNode* node = GetValueNode(section, key, false);
    if (!node)
        return false;
    // Gives the raw text without looking at the type, so typed values can be read this way too.
    text = node->text;
    return true;
}

bool CXMLSettings::WriteBinary(const std::string& section, const std::string& key, const void* bytes,
                               std::uint32_t length)
{
    return WriteValue(section, key, XmlTypedValue::Binary(bytes, length));
}

bool CXMLSettings::GetBinaryLength(const std::string& section, const std::string& key, std::uint32_t& length)
{
    XmlTypedValue value;
    if (!ReadValue(section, key, value, false))
        return false;
    const auto bytes = value.ToBytes();
    if (!bytes)
        return false;
    // Counts the converted bytes, not the characters of the stored text.
    length = static_cast<std::uint32_t>(bytes->size());
    return true;
}

bool CXMLSettings::ReadBinary(const std::string& section, const std::string& key, std::uint32_t bufferSize,
                              void* buffer, std::uint32_t& length)
{
    XmlTypedValue value;
    if (!ReadValue(section, key, value, false))
        return false;
    const auto bytes = value.ToBytes();
    if (!bytes)
        return false;
    // A short buffer gets the beginning and the call still succeeds: 10 stored bytes and a buffer
    // of 4 give length 4. Callers that need the whole value ask GetBinaryLength first.
    length = std::min(static_cast<std::uint32_t>(bytes->size()), bufferSize);
    // With nothing to copy, the buffer is not touched and may be null.
    if (length > 0)
        std::memcpy(buffer, bytes->data(), length);
    return true;
}

bool CXMLSettings::WriteStringList(const std::string& section, const std::string& key,
                                   const std::vector<std::string>& list)
{
    std::string block;
    for (const auto& text : list)
    {
        block += text;
        block += '\0';
    }
    // A second zero closes the block: "ab" and "c" become the 6 bytes a, b, 0, c, 0, 0, and an
    // empty list is a single zero.
    block += '\0';
    return WriteBinary(section, key, block.data(), static_cast<std::uint32_t>(block.size()));
}

bool CXMLSettings::ReadStringList(const std::string& section, const std::string& key,
                                  std::vector<std::string>& list)
{
    list.clear();
    XmlTypedValue value;
    if (!ReadValue(section, key, value, false))
        return false;
    const auto bytes = value.ToBytes();
    if (!bytes)
        return false;
    std::string current;
    for (const std::uint8_t byte : *bytes)
    {
        if (byte != 0)
        {
            current += static_cast<char>(byte);
            continue;
        }
        // A zero with no text collected is the closing one, which is why an empty string cannot
        // stand inside a list.
        if (current.empty())
            break;
        list.push_back(std::move(current));
        // A moved-from string has no specified content, so it is emptied before the next text is
        // collected.
        current.clear();
    }
    return true;
}

bool CXMLSettings::ReadSectionEntries(const std::string& section, std::vector<std::string>& entries)
{
    entries.clear();
    const XmlSettingsNode* node = GetSectionNode(section, false);
    if (!node)
        return false;
    for (const auto& child : node->children)
    {
        std::string text;
        // Each child gives one "name=text" entry in document order; elements nested deeper are not
        // listed.
        if (ReadText(section, child->name, text))
            entries.push_back(child->name + "=" + text);
    }
    return true;
}

bool CXMLSettings::WriteSectionEntries(const std::string& section, const std::vector<std::string>& entries)
{
    // The old section goes first, so keys absent from the new entries do not survive. An empty
    // list just leaves the section deleted.
    DeleteSection(section);
    for (const auto& entry : entries)
    {
        // Only the first '=' separates: "a=b=c" stores "b=c" under a, and an entry without '='
        // stores an empty text.
        const auto equals = entry.find('=');
        const std::string name = equals == std::string::npos ? entry : entry.substr(0, equals);
        const std::string text = equals == std::string::npos ? std::string() : entry.substr(equals + 1);
        if (!WriteText(section, name, text))
            break;
    }
    return true;
}

bool CXMLSettings::WriteAttribute(const std::string& section, const std::string& key, const std::string& attribute,
                                  const std::string& text)
{
    // Both checks come before the lookup, which would otherwise create the element for an
    // attribute that is then refused.
    if (!IsXmlElementName(attribute) || !IsStorableXmlText(text))
        return false;
    XmlSettingsNode* node = GetValueNode(section, key, true);
    if (!node)
        return false;
    node->SetAttribute(attribute, text);
    return true;
}

bool CXMLSettings::ReadAttribute(const std::string& section, const std::string& key, const std::string& attribute,
                                 std::string& text)
{
    XmlSettingsNode* node = GetValueNode(section, key, true);
    if (!node)
        return false;
    const std::string* value = node->FindAttribute(attribute);
    // An absent attribute reads as empty text with a true result, so callers cannot tell it from
    // one that is present but empty.
    text = value ? *value : std::string();
    return true;
}

void CXMLSettings::DeleteValue(const std::string& section, const std::string& key)
{
    XmlSettingsNode* node = GetValueNode(section, key, false);
    // Removes only the last element of the key's path; the elements above it stay, even if they
    // are now empty.
    if (node && node->parent)
        node->parent->RemoveChild(node);
}

void CXMLSettings::DeleteSection(const std::string& section)
{
    XmlSettingsNode* root = GetRootElement(false);
    if (!root)
        return;
    // An empty section selects nothing, so this cannot delete the root. For "a/b", b goes with
    // everything below it and a stays.
    XmlSettingsNode* node = SelectPath(root, Cleaned(section));
    if (node && node->parent)
        node->parent->RemoveChild(node);
}

} // namespace Kve
