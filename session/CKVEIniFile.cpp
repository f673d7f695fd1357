/*
 * Stores a driver definition as sections and keys of an INI file and reads it back into items,
 * event classes and events. All calls share one path, which the constructor resolves and the first
 * write may redirect to a copy in the shared definitions folder, so later reads see the edited
 * copy. The typed writes end in the text overload of WriteValue, and values are read through Text.
 * Numbered sections such as "Event 3" hold the list entries, and for classes, events and links the
 * stated count is capped by the names present.
 */
#include "session/CKVEIniFile.h"

#include "core/PathHelpers.h"
#include "core/PrivateProfile.h"
#include "core/ProductFolders.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr int kDefinitionFileSearch = 1;

// Builds section and key names with one blank, as in "Item 3". Writers, readers and
// HighestNumbered all depend on this exact form.
std::string Numbered(const char* word, std::int32_t n) { return std::string(word) + " " + std::to_string(n); }

std::string FormatReal(double v)
{
    // The largest double prints 309 digits before the point, which with sign, point, six decimals
    // and terminator still fits. Six decimals are all that is stored: 0.0000001 is written as
    // 0.000000.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.6f", v);
    return buffer;
}

std::int32_t LeadingInteger(const std::string& text)
{
    // Reads up to the first character that is not part of a number: "12abc" gives 12, and "abc" or
    // empty text gives 0. Text beyond 32 bits is not clamped but cut to its low 32 bits, so
    // "4294967295" gives -1.
    const long long n = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<std::int32_t>(n);
}

// The highest n whose name "<word> n" is among the names (0 when none). A
// count the file states is bounded by it: a damaged count must not make the
// reader look up, and keep, millions of entries the file does not hold.
std::int32_t HighestNumbered(const std::vector<std::string>& names, const char* word)
{
    std::int32_t highest = 0;
    // Length of the word and its blank, the offset at which the number starts: 6 for "Event".
    const std::size_t prefix = std::strlen(word) + 1;
    for (const std::string& name : names) {
        // At least one character must follow the prefix and at most ten, the digit count of
        // INT32_MAX. That also keeps the parse well inside long long.
        if (name.size() <= prefix || name.size() > prefix + 10)
            continue;
        char* end = nullptr;
        const long long n = std::strtoll(name.c_str() + prefix, &end, 10);
        // Trailing characters disqualify the name, as in "Event 3x". Zero and negative numbers
        // fall out too, because highest starts at 0.
        if (*end != '\0' || n <= highest || n > INT32_MAX)
            continue;
        // The name must be the one a lookup of n matches.
        const std::string expected = Numbered(word, static_cast<std::int32_t>(n));
        // The parse ignored the word itself and would accept "Event 03" or "Event +3", so the
        // whole name is compared, without regard to case. The unsigned char parameters keep
        // tolower defined for bytes above 127.
        if (std::equal(name.begin(), name.end(), expected.begin(), expected.end(),
                       [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); }))
            highest = static_cast<std::int32_t>(n);
    }
    return highest;
}

// Negates in 64 bits because negating the smallest 32-bit value in its own type is undefined.
std::int32_t Absolute(std::int32_t v) { return v < 0 ? static_cast<std::int32_t>(-static_cast<std::int64_t>(v)) : v; }

} // namespace

CKVEIniFile::CKVEIniFile(const std::string& name, bool search)
{
    // Without a search the name is taken as the complete path, with no check that the file exists.
    if (!search) {
        m_path = name;
        return;
    }
    if (FindDefinitionFile(name, m_path))
        return;
    std::string folder;
    // Nothing was found, so the path names a new file in the shared folder. If that folder is not
    // available the path stays empty, and reads then return their fallbacks.
    m_path = Kve::GetProductFolder(kSharedDefinitionsFolder, folder, true, true) ? folder + name : std::string{};
}

bool CKVEIniFile::FindDefinitionFile(const std::string& name, std::string& path)
{
    // The shared folder must come first: MakeWritableCopy puts edited definitions there, and a
    // later search has to find the edited copy before the file it was made from. Folder and name
    // are joined as they are, so the folder has to end in a separator.
    for (int kind : {kSharedDefinitionsFolder, kWorkingDefinitionsFolder, kWorkingIniFolder}) {
        std::string folder;
        if (Kve::GetProductFolder(kind, folder, false, true) && Kve::path_exists(folder + name)) {
            path = folder + name;
            return true;
        }
    }
    return false;
}

void CKVEIniFile::ListDefinitionFiles(std::vector<std::string>& out)
{
    out.clear();
    Kve::FindSearchFiles(kDefinitionFileSearch, out, true);
}

// Runs before each write and before Delete. Once the path points into the shared folder, further
// calls return early and leave the file alone. If there is no folder or the copy fails, the path
// is unchanged and the write goes to the file already in use.
void CKVEIniFile::MakeWritableCopy()
{
    std::string folder;
    if (!Kve::GetProductFolder(kSharedDefinitionsFolder, folder, true, true) || folder.empty())
        return;
    // Without this test, each write after the first would try to copy the file onto itself.
    if (folder.size() <= m_path.size() && m_path.find(folder) != std::string::npos)
        return;
    // Just the file name is kept, so subfolders of the source are dropped and a file of the same
    // name in the shared folder is overwritten.
    const std::string copy = folder + std::filesystem::path(m_path).filename().string();
    std::error_code ec;
    std::filesystem::copy_file(m_path, copy, std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec)
        m_path = copy;
}

// For a definition outside the shared folder, the copy made here is what gets removed and the
// source file stays. If copying fails, the file at the current path is removed instead. A file
// that does not exist is not an error for remove, so the result is then true as well.
bool CKVEIniFile::Delete()
{
    MakeWritableCopy();
    std::error_code ec;
    std::filesystem::remove(m_path, ec);
    return !ec;
}

void CKVEIniFile::WriteValue(const std::string& section, const std::string& key, const std::string& value)
{
    // Must come first, because it may change m_path, which the next line writes to.
    MakeWritableCopy();
    Kve::WritePrivateProfileText(section, key, value, m_path);
}

void CKVEIniFile::WriteValue(const std::string& section, const std::string& key, std::int32_t value)
{
    WriteValue(section, key, std::to_string(value));
}

void CKVEIniFile::WriteValue(const std::string& section, const std::string& key, float value)
{
    WriteValue(section, key, FormatReal(value));
}

void CKVEIniFile::WriteValue(const std::string& section, const std::string& key, double value)
{
    WriteValue(section, key, FormatReal(value));
}

void CKVEIniFile::WriteGeneral(const std::string& version, const std::string& description,
                               const std::string& name, const std::string& type,
                               const std::string& executable, const std::string& slots,
                               const std::string& endpoint)
{
    // The revision is fixed at 3 and does not depend on what ReadGeneral found in the file.
    WriteValue("General", "Revision", std::int32_t{3});
    WriteValue("General", "Version", version);
    WriteValue("General", "Description", description);
    WriteValue("General", "Name", name);
    WriteValue("General", "Type", type);
    WriteValue("General", "Executable", executable);
    WriteValue("General", "Slots", slots);
    WriteValue("General", "Endpoint", endpoint);
}

void CKVEIniFile::WriteString(const sDefinitionString& s)
{
    WriteValue("String", "StartChars", s.startChars);
    WriteValue("String", "TerminationChar", s.terminationChar);
    WriteValue("String", "SeparationChar", s.separationChar);
    WriteValue("String", "MinimumLengthFlag", s.minimumLengthFlag);
    WriteValue("String", "MaximumLengthFlag", s.maximumLengthFlag);
    WriteValue("String", "MinimumLength", s.minimumLength);
    WriteValue("String", "MaximumLength", s.maximumLength);
    WriteValue("String", "NumberOfItems", s.numberOfItems);
}

void CKVEIniFile::WriteChecksum(const sDefinitionChecksum& c)
{
    WriteValue("Checksum", "Enable", c.enable);
    // Method and encoding are stored by name. A code without a name of its own is written under
    // the default one, so method 7 is saved as "NMEA" and reads back as 1.
    WriteValue("Checksum", "Method", ChecksumMethodName(c.method));
    WriteValue("Checksum", "StartAt", c.startAt);
    WriteValue("Checksum", "StopAt", c.stopAt);
    WriteValue("Checksum", "Position", c.position);
    WriteValue("Checksum", "Length", c.length);
    WriteValue("Checksum", "Encoding", ChecksumEncodingName(c.encoding));
}

void CKVEIniFile::WriteTimeTag(std::int32_t applyGpsToUtc, std::int32_t useSystemDate)
{
    WriteValue("Time tag", "ApplyGPS2UTC", applyGpsToUtc);
    WriteValue("Time tag", "UseSystemDate", useSystemDate);
}

void CKVEIniFile::WriteItem(const CGenericItem& item)
{
    // The item's number picks the section, so items should be renumbered before writing and not
    // between writes. Sections left from higher numbers are not cleared here.
    const std::string section = Numbered("Item", item.number);
    WriteValue(section, "SystemId", item.systemId);
    WriteValue(section, "Field", item.GetFieldName());
    WriteValue(section, "Encoding", item.GetEncodingName());
    WriteValue(section, "Mask", item.GetMaskName());
    WriteValue(section, "Position", item.position);
    WriteValue(section, "Length", item.length);
    WriteValue(section, "Factor", item.factor);
    WriteValue(section, "MinimumValueFlag", item.minimumFlag);
    WriteValue(section, "MaximumValueFlag", item.maximumFlag);
    WriteValue(section, "MinimumValue", item.minimum);
    WriteValue(section, "MaximumValue", item.maximum);
    WriteValue(section, "SlotNumber", item.slotNumber);
    WriteValue(section, "ObsName", item.obsName);
    WriteValue(section, "Node", item.node);
}

// These counts mark where reading stops, so after entries are removed they must be written again;
// otherwise leftover sections are read back as live ones.
void CKVEIniFile::WriteEventCounts(std::int32_t classes, std::int32_t events)
{
    WriteValue("EventInfo", "NumberOfClasses", classes);
    WriteValue("EventInfo", "NumberOfEvents", events);
}

void CKVEIniFile::WriteEventClass(const CGenericEventClass& c)
{
    // The reader walks the sections from 1 up to the count, so ids have to run from 1 without
    // gaps. With two classes, one saved with id 9 would not be reached.
    const std::string section = Numbered("Class", c.id);
    WriteValue(section, "Id", c.id);
    WriteValue(section, "Sequential", c.sequential);
    WriteValue(section, "Code", c.code);
    WriteValue(section, "Name", c.name);
    WriteValue(section, "Icon", c.icon);
}

void CKVEIniFile::WriteEvent(const CGenericEvent& e)
{
    const std::string section = Numbered("Event", e.id);
    WriteValue(section, "Id", e.id);
    WriteValue(section, "Class", e.classId);
    WriteValue(section, "EventCode", e.eventCode);
    WriteValue(section, "Abbreviation", e.abbreviation);
    WriteValue(section, "Description", e.description);
    WriteValue(section, "Icon", e.icon);
    WriteValue(section, "Type", e.type);
    WriteValue(section, "Action", e.action);
    WriteValue(section, "SequenceNr", e.sequenceNumber);
    // Links {4, 7} become a count of 2, "LinkedId 1" = 4 and "LinkedId 2" = 7. When a list
    // shrinks, the old higher keys remain and the count keeps them from being read.
    WriteValue(section, "NumberOfLinkedEvents", static_cast<std::int32_t>(e.linkedIds.size()));
    for (std::size_t k = 0; k < e.linkedIds.size(); ++k)
        WriteValue(section, Numbered("LinkedId", static_cast<std::int32_t>(k + 1)), e.linkedIds[k]);
}

std::string CKVEIniFile::Text(const std::string& section, const std::string& key,
                              const std::string& fallback) const
{
    // An empty path means no file was resolved; the fallback then stands in for every key.
    return m_path.empty() ? fallback : Kve::GetPrivateProfileText(section, key, fallback, m_path);
}

std::int32_t CKVEIniFile::Integer(const std::string& section, const std::string& key,
                                  std::int32_t fallback) const
{
    // The fallback passes through the same parse as file text. It replaces a missing value, not a
    // malformed one: text that is no number gives 0.
    return LeadingInteger(Text(section, key, std::to_string(fallback)));
}

double CKVEIniFile::Real(const std::string& section, const std::string& key) const
{
    return std::atof(Text(section, key, "0").c_str());
}

void CKVEIniFile::ReadGeneral(sDefinitionGeneral& g) const
{
    g.revision = GetRevision();
    g.version = Text("General", "Version", "");
    g.description = Text("General", "Description", "");
    g.name = Text("General", "Name", "");
    g.type = Text("General", "Type", "");
    g.executable = Text("General", "Executable", "");
    // Slots and type stay text here, while ReadGeneralShort parses the same type key as an
    // integer.
    g.slots = Text("General", "Slots", "0");
    g.endpoint = Text("General", "Endpoint", "");
}

void CKVEIniFile::ReadGeneralShort(std::string& version, std::string& description,
                                   std::string& name, std::int32_t& type,
                                   std::string& executable) const
{
    version = Text("General", "Version", "");
    description = Text("General", "Description", "");
    name = Text("General", "Name", "");
    type = Integer("General", "Type", 0);
    executable = Text("General", "Executable", "");
}

void CKVEIniFile::ReadString(sDefinitionString& s) const
{
    s.startChars = Text("String", "StartChars", "");
    // The one field of this section with a default other than zero or empty text: a missing
    // terminator reads as 10.
    s.terminationChar = Integer("String", "TerminationChar", 10);
    s.separationChar = Integer("String", "SeparationChar", 0);
    s.minimumLengthFlag = Integer("String", "MinimumLengthFlag", 0);
    s.maximumLengthFlag = Integer("String", "MaximumLengthFlag", 0);
    s.minimumLength = Integer("String", "MinimumLength", 0);
    s.maximumLength = Integer("String", "MaximumLength", 0);
    s.numberOfItems = GetNumberOfItems();
}

void CKVEIniFile::ReadChecksum(sDefinitionChecksum& c) const
{
    c.enable = Integer("Checksum", "Enable", 0);
    // "NONE" matches no method name, so a missing key gives 1, the same code as "NMEA". The
    // encoding below works alike and falls back to 1, hexadecimal.
    c.method = ChecksumMethodFromName(Text("Checksum", "Method", "NONE"));
    c.startAt = Integer("Checksum", "StartAt", 0);
    c.stopAt = Integer("Checksum", "StopAt", 0);
    c.position = Integer("Checksum", "Position", 0);
    c.length = Integer("Checksum", "Length", 0);
    c.encoding = ChecksumEncodingFromName(Text("Checksum", "Encoding", "NONE"));
}

void CKVEIniFile::ReadTimeTag(std::int32_t& applyGpsToUtc, std::int32_t& useSystemDate) const
{
    applyGpsToUtc = Integer("Time tag", "ApplyGPS2UTC", 0);
    // Defaults to 1, so a definition without this key uses the system date.
    useSystemDate = Integer("Time tag", "UseSystemDate", 1);
}

std::unique_ptr<CGenericItem> CKVEIniFile::ReadItem(std::int32_t n) const
{
    const std::string section = Numbered("Item", n);
    auto item = std::make_unique<CGenericItem>();
    item->number = n;
    item->systemId = Integer(section, "SystemId", 0);
    // A missing section yields SystemId 0, so this test is also how a gap in the numbering shows
    // up. Callers must expect null.
    if (item->systemId <= 0)
        return nullptr;
    item->SetKindFromName(Text(section, "Field", ""));
    item->SetEncodingFromName(Text(section, "Encoding", ""));
    item->SetFormatFromName(Text(section, "Mask", ""));
    item->position = Integer(section, "Position", 0);
    item->length = Integer(section, "Length", 0);
    // A missing factor reads as 0, not as the 1 that a newly created item starts with.
    item->factor = Real(section, "Factor");
    item->minimumFlag = Integer(section, "MinimumValueFlag", 0);
    item->maximumFlag = Integer(section, "MaximumValueFlag", 0);
    item->minimum = Real(section, "MinimumValue");
    item->maximum = Real(section, "MaximumValue");
    item->slotNumber = Integer(section, "SlotNumber", -1);
    item->obsName = Text(section, "ObsName", "");
    item->node = Text(section, "Node", "");
    // Needs the kind set above. If the kind is unknown too, the name stays empty.
    if (item->obsName.empty())
        item->obsName = ItemKindName(item->valueKind);
    return item;
}

void CKVEIniFile::ReadEventCounts(std::int32_t& classes, std::int32_t& events) const
{
    classes = Integer("EventInfo", "NumberOfClasses", 0);
    events = Integer("EventInfo", "NumberOfEvents", 0);
}

std::unique_ptr<CGenericEventClass> CKVEIniFile::ReadEventClass(std::int32_t n) const
{
    const std::string section = Numbered("Class", n);
    auto c = std::make_unique<CGenericEventClass>();
    // The id comes from the key and not from the section number, and is 0 when the key is missing.
    c->id = Integer(section, "Id", 0);
    c->code = Text(section, "Code", "");
    c->name = Text(section, "Name", "");
    c->icon = Text(section, "Icon", "");
    // Any non-zero number is reduced to 1.
    c->sequential = Integer(section, "Sequential", 0) != 0 ? 1 : 0;
    return c;
}

std::unique_ptr<CGenericEvent> CKVEIniFile::ReadEvent(std::int32_t n) const
{
    const std::string section = Numbered("Event", n);
    auto e = std::make_unique<CGenericEvent>();
    e->id = Integer(section, "Id", 0);
    e->classId = Integer(section, "Class", 0);
    e->eventCode = Text(section, "EventCode", "");
    e->abbreviation = Text(section, "Abbreviation", "");
    e->description = Text(section, "Description", "");
    e->icon = Text(section, "Icon", "");
    e->type = Integer(section, "Type", 0);
    e->action = Integer(section, "Action", 0);
    e->sequenceNumber = Integer(section, "SequenceNr", 0);
    // The smaller of the stated count and the highest "LinkedId" key present. A negative count
    // simply skips the loop.
    const std::int32_t count = std::min(Integer(section, "NumberOfLinkedEvents", 0),
                                        HighestNumbered(Kve::GetPrivateProfileKeyNames(section, m_path), "LinkedId"));
    for (std::int32_t k = 1; k <= count; ++k) {
        const std::int32_t linked = Integer(section, Numbered("LinkedId", k), 0);
        // Missing or non-positive ids are skipped, and AddLinkedId drops repeats: stored values 4,
        // 4 and 0 give the single link 4.
        if (linked > 0)
            e->AddLinkedId(linked);
    }
    return e;
}

bool CKVEIniFile::ReadEvents(CGenericEventClassList& classes, CGenericEventList& events) const
{
    // Both lists are emptied before the path is checked, so a false result leaves no old entries
    // behind. Their counters are not reset and go on rising with each Add.
    classes.RemoveAll();
    events.RemoveAll();
    if (m_path.empty())
        return false;
    std::int32_t classCount = 0, eventCount = 0;
    ReadEventCounts(classCount, eventCount);
    const auto sections = Kve::GetPrivateProfileSectionNames(m_path);
    // With sections up to "Event 5", a stated count of 1000000 is cut to 5, while a stated 3 stays
    // 3. "EventInfo" does not count, as no blank and number follow the word.
    classCount = std::min(classCount, HighestNumbered(sections, "Class"));
    eventCount = std::min(eventCount, HighestNumbered(sections, "Event"));
    for (std::int32_t n = 1; n <= classCount; ++n)
        classes.Add(ReadEventClass(n));
    // Links are taken as stored; neither SyncLinks nor Renumber runs here.
    for (std::int32_t n = 1; n <= eventCount; ++n)
        events.Add(ReadEvent(n));
    return true;
}

std::int32_t CKVEIniFile::GetRevision() const { return Absolute(Integer("General", "Revision", 0)); }

std::int32_t CKVEIniFile::GetNumberOfItems() const { return Integer("String", "NumberOfItems", 0); }

bool CKVEIniFile::ReadValue(const std::string& section, const std::string& key, std::string& value,
                            const std::string& fallback) const
{
    value = Text(section, key, fallback);
    // Tells whether any text resulted, not whether the key exists: a non-empty fallback also
    // returns true.
    return !value.empty();
}

bool CKVEIniFile::ReadValue(const std::string& section, const std::string& key, std::int32_t& value,
                            const std::string& fallback) const
{
    const std::string text = Text(section, key, fallback);
    value = LeadingInteger(text);
    // Judges the text and not the number, so "abc" delivers 0 and true.
    return !text.empty();
}

bool CKVEIniFile::ReadNonNegative(const std::string& section, const std::string& key,
                                  std::int32_t& value, const std::string& fallback) const
{
    // The sign is dropped, not rejected: a stored -5 is delivered as 5.
    const bool delivered = ReadValue(section, key, value, fallback);
    value = Absolute(value);
    return delivered;
}

bool CKVEIniFile::ReadValue(const std::string& section, const std::string& key, float& value,
                            const std::string& fallback) const
{
    const std::string text = Text(section, key, fallback);
    value = static_cast<float>(std::atof(text.c_str()));
    return !text.empty();
}

bool CKVEIniFile::ReadValue(const std::string& section, const std::string& key, double& value,
                            const std::string& fallback) const
{
    const std::string text = Text(section, key, fallback);
    value = std::atof(text.c_str());
    return !text.empty();
}

// Counterpart of ChecksumMethodFromName; a new method needs a line in both, or it turns into the
// default on its way through the file.
std::string CKVEIniFile::ChecksumMethodName(std::int32_t code)
{
    switch (code) {
    case 2: return "Modulo";
    case 3: return "CRC16";
    case 4: return "CRC32";
    default: return "NMEA";
    }
}

std::int32_t CKVEIniFile::ChecksumMethodFromName(const std::string& name)
{
    if (name == "Modulo")
        return 2;
    if (name == "CRC16")
        return 3;
    if (name == "CRC32")
        return 4;
    return 1;
}

std::string CKVEIniFile::ChecksumEncodingName(std::int32_t code) { return code == 2 ? "Decimal" : "Hexadecimal"; }

// Exact match, so "decimal" in lower case gives 1, hexadecimal.
std::int32_t CKVEIniFile::ChecksumEncodingFromName(const std::string& name) { return name == "Decimal" ? 2 : 1; }
