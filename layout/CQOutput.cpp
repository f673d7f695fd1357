/*
 * Converts the output settings between their stored numbers and the texts shown or saved for them,
 * and keeps the list of triggering systems in step with their update rates. Getters and setters
 * share the text tables below, where a text's position is the stored value. The two system lists
 * are parallel: the indexed setters lengthen both, whereas reading ids from text replaces one list
 * alone. NormaliseSystems therefore has to run after the texts are read to bring them back to
 * equal length.
 */
#include "layout/CQOutput.h"

#include "layout/LayoutText.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_set>

namespace
{
// Positions in these tables are the values held in the settings, so reordering or inserting
// entries changes the meaning of existing ones.
const char* const kChecksumTexts[] = {"", "NMEA", "MOD256", "CRC16", "CRC32"};
const char* const kTriggerTexts[] = {"Time", "Fix", "System", "Node", "Event", "Distance", "Ping"};
// Must keep the order of kTriggerTexts, as both are indexed by the same trigger kind.
const char* const kTriggerChoiceTexts[] = {"Time based",  "Fix based",      "System based", "Node based",
                                           "Event based", "Distance based", "Ping based"};
const char* const kTransferTexts[] = {"None", "Copy", "Move"};
const char* const kTypeTexts[] = {"ASCII", "JSON"};

template <std::size_t N>
int FindNoCase(const char* const (&texts)[N], const std::string& text)
{
    for (std::size_t i = 0; i < N; ++i)
        if (EqualsNoCase(text, texts[i]))
            return static_cast<int>(i);
    return -1;
}

// An index outside the table gives an empty text instead of reading past its end, so a bad stored
// value is harmless to the getters.
template <std::size_t N>
std::string TextAt(const char* const (&texts)[N], std::int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? texts[index] : "";
}

// Used for both directions, so a pair added here works for display and for parsing. Escapes have
// to begin with a backslash, since the parser searches the table at no other character.
constexpr std::pair<char, const char*> kPrefixEscapes[] = {
    {'\x01', "\\SOH"}, {'\x02', "\\STX"}, {'\x03', "\\ETX"}, {'\x04', "\\EOT"},
    {'\r', "\\CR"},    {'\n', "\\LF"},    {'\t', "\\TAB"},
};

std::string JoinNumbers(const std::vector<std::int32_t>& values)
{
    std::string text;
    for (std::int32_t v : values)
        text += std::to_string(v) + " ";
    if (!text.empty())
        text.pop_back();
    return text;
}
} // namespace

// If several mode flags are set, recording wins over eventing and eventing over mode 4. Flags
// 0x011 (enabled, eventing) give 3; 0x010 alone gives -3.
std::int32_t CQOutput::GetEnabledValue() const
{
    std::int32_t mode = 1;
    if (outputFlags & FlagActiveRecording)
        mode = 2;
    else if (outputFlags & FlagActiveEventing)
        mode = 3;
    else if (outputFlags & FlagActiveMode4)
        mode = 4;
    return IsEnabled() ? mode : -mode;
}

// Replaces the enabled and mode flags and leaves the other output flags alone. A value of -3 keeps
// eventing as the mode but disabled; 0 disables with mode 1 and reads back as -1.
void CQOutput::SetEnabledValue(std::int32_t value)
{
    outputFlags &= ~(FlagEnabled | FlagActiveRecording | FlagActiveEventing | FlagActiveMode4);
    if (value > 0)
        outputFlags |= FlagEnabled;
    // Widened to 64 bits before negation, because the lowest 32-bit value has no positive
    // counterpart.
    switch (value < 0 ? -static_cast<std::int64_t>(value) : value)
    {
    case 2: outputFlags |= FlagActiveRecording; break;
    case 3: outputFlags |= FlagActiveEventing; break;
    case 4: outputFlags |= FlagActiveMode4; break;
    default: break;
    }
}

void CQOutput::SetSystemId(int index, std::int32_t id)
{
    if (index < 0)
        return;
    const auto size = static_cast<std::size_t>(index) + 1;
    if (systemIds.size() < size)
        systemIds.resize(size, 0);
    systemIds[static_cast<std::size_t>(index)] = id;
    // The ids were lengthened first, so SetSystemUpdate finds them long enough. A new system
    // starts with update 1; an existing update is kept.
    if (systemUpdates.size() < size)
        SetSystemUpdate(index, 1);
}

// Setting index 2 to 5 on the default lists gives updates 1 0 5 and ids 0 0 0; NormaliseSystems
// later drops ids still at 0.
void CQOutput::SetSystemUpdate(int index, std::int32_t value)
{
    if (index < 0)
        return;
    const auto size = static_cast<std::size_t>(index) + 1;
    if (systemUpdates.size() < size)
        systemUpdates.resize(size, 0);
    systemUpdates[static_cast<std::size_t>(index)] = value;
    // The first system's update doubles as the general rate; a 0 leaves the earlier rate in place.
    if (index == 0 && value != 0)
        updateRate = value;
    if (systemIds.size() < size)
        systemIds.resize(size, 0);
}

void CQOutput::NormaliseSystems()
{
    // Equal lengths are needed first, as the loop below reads systemUpdates at the positions of
    // systemIds.
    if (systemUpdates.size() > systemIds.size())
        systemUpdates.resize(systemIds.size());
    else if (systemUpdates.size() < systemIds.size())
        SetSystemUpdate(static_cast<int>(systemIds.size()) - 1, 1);
    if (systemIds.size() == 1)
        return;
    // One pass from the back, so that the last of duplicates survives; the
    // lists come from layout files and may be long.
    std::vector<std::int32_t> ids, updates;
    std::unordered_set<std::int32_t> seen;
    // Ids 3 0 7 3 with updates 10 20 30 40 are collected as 3 7 with 40 30; the reversed copy
    // below restores the order to 7 3 with 30 40.
    for (std::size_t i = systemIds.size(); i-- > 0;)
    {
        const std::int32_t id = systemIds[i];
        if (id > 0 && seen.insert(id).second)
        {
            ids.push_back(id);
            updates.push_back(systemUpdates[i]);
        }
    }
    systemIds.assign(ids.rbegin(), ids.rend());
    systemUpdates.assign(updates.rbegin(), updates.rend());
    // The list is never left empty: if no id survives, the default of one system 0 with update 1
    // returns.
    if (systemIds.empty())
    {
        systemIds = {0};
        systemUpdates = {1};
    }
}

std::string CQOutput::GetSystemIdsText() const
{
    return JoinNumbers(systemIds);
}

void CQOutput::SetSystemIdsFromText(const std::string& text)
{
    systemIds.clear();
    for (const std::string& field : SplitText(text, ' ', true))
        systemIds.push_back(ReadInt(field));
}

std::string CQOutput::GetUpdatesText() const
{
    return JoinNumbers(systemUpdates);
}

// Goes through SetSystemUpdate, so the first number also sets updateRate and missing ids are
// filled with 0.
void CQOutput::SetUpdatesFromText(const std::string& text)
{
    systemUpdates.clear();
    int index = 0;
    for (const std::string& field : SplitText(text, ' ', true))
        SetSystemUpdate(index++, ReadInt(field));
}

std::string CQOutput::GetDelimiterCodes() const
{
    std::string text;
    // Cast to unsigned char so that a character such as 200 is not written as -56 where char is
    // signed.
    for (char c : delimiter)
        text += std::to_string(static_cast<unsigned char>(c)) + " ";
    if (!text.empty())
        text.pop_back();
    return text;
}

void CQOutput::SetDelimiterCodes(const std::string& text)
{
    delimiter.clear();
    for (const std::string& field : SplitText(text, ' ', true))
    {
        const std::int32_t code = ReadInt(field);
        // Codes outside 1 to 255 are skipped, not clipped: "44 300" leaves a single comma.
        if (code >= 1 && code <= 255)
            delimiter += static_cast<char>(code);
    }
}

// Both directions go through the text once. Replacing the escapes one kind
// after the other in place gives the same text (an escape starts with a
// backslash and holds none further, no escape begins another, and a
// replacement never forms a new one) but moved the rest of the text on every
// replacement, which took seconds for long prefixes.
std::string CQOutput::GetPrefixDisplayText() const
{
    std::string text;
    text.reserve(prefix.size());
    for (const char c : prefix)
    {
        const auto* escape = std::find_if(std::begin(kPrefixEscapes), std::end(kPrefixEscapes),
                                          [c](const auto& e) { return e.first == c; });
        if (escape != std::end(kPrefixEscapes))
            text += escape->second;
        else
            text += c;
    }
    return text;
}

// Reads "\STXA" as the byte 2 followed by A, moving on four characters for the escape and one for
// the letter. Matching is case-sensitive, and a backslash that starts no known escape is kept as
// typed.
void CQOutput::SetPrefixFromDisplayText(const std::string& text)
{
    std::string bytes;
    bytes.reserve(text.size());
    const std::string_view rest(text);
    for (std::size_t i = 0; i < rest.size();)
    {
        const auto* escape =
            rest[i] != '\\' ? std::end(kPrefixEscapes)
                            : std::find_if(std::begin(kPrefixEscapes), std::end(kPrefixEscapes),
                                           [&](const auto& e) { return rest.substr(i).starts_with(e.second); });
        if (escape == std::end(kPrefixEscapes))
        {
            bytes += rest[i++];
            continue;
        }
        bytes += escape->first;
        i += std::char_traits<char>::length(escape->second);
    }
    prefix = std::move(bytes);
}

std::string CQOutput::GetChecksumText() const
{
    return TextAt(kChecksumTexts, checksumKind);
}

// Unlike the other text setters, an unknown text here resets the value to 0 instead of keeping the
// current one. The text "1" is accepted for NMEA.
void CQOutput::SetChecksumFromText(const std::string& text)
{
    const int kind = FindNoCase(kChecksumTexts, text);
    checksumKind = kind > 0 ? kind : (text == "1" ? 1 : 0);
}

std::string CQOutput::GetTriggerText() const
{
    // A kind outside the table is shown as "Time", but triggerKind itself is not corrected.
    const std::string text = TextAt(kTriggerTexts, triggerKind);
    return text.empty() ? "Time" : text;
}

// Unknown texts leave the trigger as it is; "1" is accepted for "Fix".
void CQOutput::SetTriggerFromText(const std::string& text)
{
    const int kind = FindNoCase(kTriggerTexts, text);
    if (kind >= 0)
        triggerKind = kind;
    else if (text == "1")
        triggerKind = 1;
}

std::string CQOutput::GetTransferModeText() const
{
    return TextAt(kTransferTexts, transferMode);
}

void CQOutput::SetTransferModeFromText(const std::string& text)
{
    const int mode = FindNoCase(kTransferTexts, text);
    if (mode >= 0)
        transferMode = mode;
}

std::string CQOutput::GetTypeText() const
{
    return TextAt(kTypeTexts, outputType);
}

void CQOutput::SetTypeFromText(const std::string& text)
{
    const int type = FindNoCase(kTypeTexts, text);
    if (type >= 0)
        outputType = type;
}

std::string CQOutput::GetTriggerKindText(std::int32_t kind)
{
    return TextAt(kTriggerChoiceTexts, kind);
}

bool CQOutput::IsStandardUpdateRate(double seconds)
{
    for (double rate : {1.0, 2.0, 5.0, 10.0, 30.0, 60.0, 300.0, 600.0, 1800.0, 3600.0})
        if (seconds == rate)
            return true;
    return false;
}
