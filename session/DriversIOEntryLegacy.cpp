/*
 * Turns the lines of the text catalogue into entries. The reader checks the file name, drops
 * comments and blank lines and builds one entry from each remaining line; the entry's constructor
 * cuts the line into fields once, and the getters then work on those stored fields. Malformed
 * content raises no error on this path: missing fields become empty texts and unreadable numbers
 * become 0.
 */
#include "session/DriversIOEntryLegacy.h"

#include "core/HexDigit.h"
#include "core/TextTrim.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace DriversIO {

namespace {

std::string TrimBlanks(const std::string& text)
{
    return Kve::TrimText(text, " ");
}

// Reads as far as the decimal digits go: "12abc" gives 12, and an empty text or one without a
// leading number gives 0.
std::int32_t LeadingInteger(const std::string& text)
{
    return static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

bool IsBlankLine(const std::string& line)
{
    // The unsigned char parameter matters: isspace is undefined for negative values, which a byte
    // such as 0xB8 would be as a signed char. An empty line counts as blank.
    return std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

} // namespace

// Empty fields keep their place, so "1,,x" has an empty field 1 and "x" as field 2. In "12, Echo
// ,drv" field 1 starts after the comma at index 2, ends before the one at index 9 and is trimmed
// to "Echo". A field past the end of the line is empty.
std::string GetCommaField(const std::string& line, int n)
{
    std::size_t start = 0;
    if (n > 0) {
        std::size_t at = 0; // separators are searched from the second character on
        for (int k = 0; k < n; ++k) {
            at = line.find(',', at + 1);
            if (at == std::string::npos)
                return {};
        }
        start = at + 1;
    }
    const auto end = line.find(',', start);
    return TrimBlanks(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

// The members are built from m_line, as the parameter has already been moved from. The replacement
// in the body has to follow the split, or the restored commas would cut the description into
// several fields.
EntryLegacy::EntryLegacy(std::string line)
    : m_line(std::move(line)), m_id(LeadingInteger(GetCommaField(m_line, 0))),
      m_driverType(LeadingInteger(GetCommaField(m_line, 5))),
      m_commandLine(GetCommaField(m_line, 2)), m_description(GetCommaField(m_line, 1)),
      m_numberOfSlots(LeadingInteger(GetCommaField(m_line, 4))), m_flags(GetCommaField(m_line, 3)),
      m_settings(GetCommaField(m_line, 7)), m_presets(GetCommaField(m_line, 8)),
      m_slotValues(GetCommaField(m_line, 6))
{
    // The catalogue writes a comma inside a description as the byte 0xB8.
    std::replace(m_description.begin(), m_description.end(), '\xB8', ',');
}

// A position past the end, a character that is no hexadecimal digit and a real '0' all give 0, so
// short flag texts need no special handling.
std::int32_t EntryLegacy::Digit(std::size_t position) const
{
    if (position >= m_flags.size())
        return 0;
    const int value = Kve::HexDigitValue(m_flags[position]);
    return value < 0 ? 0 : value;
}

std::int32_t EntryLegacy::BeamsAndPorts() const
{
    // Positions 11 to 15 form one decimal number, for example "00256" gives 256. The size test
    // keeps substr from throwing on a short text.
    return m_flags.size() > 11 ? LeadingInteger(m_flags.substr(11, 5)) : 0;
}

std::int32_t EntryLegacy::GetSidescanType() const
{
    // Reads the same character as GetUsblType, but as a decimal digit: '7' gives 7 in both, while
    // 'A' gives 0 here and 10 there.
    return m_flags.size() > 3 ? LeadingInteger(m_flags.substr(3, 1)) : 0;
}

// Collects the bracketed parts and ignores text between them: "[ab][c]" gives "ab" and "c", and
// with a maximumLength of 1 "a" and "c". A limit of 0 or less means no limit. The list must be
// written without commas, since a comma would end the field it comes from. Answers 1 when there is
// at least one value.
std::int32_t EntryLegacy::GetPossibleSlotValues(std::vector<std::string>& values, int maximumLength) const
{
    values.clear();
    std::string rest = m_slotValues;
    for (auto open = rest.find('['); open != std::string::npos; open = rest.find('[')) {
        rest.erase(0, open + 1);
        const auto close = rest.find(']');
        // A '[' that is never closed adds an empty value and ends the search.
        std::string value = close == std::string::npos ? std::string{} : rest.substr(0, close);
        rest.erase(0, close == std::string::npos ? rest.size() : close + 1);
        if (maximumLength > 0 && value.size() > static_cast<std::size_t>(maximumLength))
            value.resize(maximumLength);
        values.push_back(value);
        if (rest.empty())
            break;
    }
    return values.empty() ? 0 : 1;
}

std::vector<std::unique_ptr<Entry>> FileReaderLegacy::Read(const std::string& path)
{
    std::vector<std::unique_ptr<Entry>> entries;
    std::error_code ec;
    // With the error code argument a path that cannot be examined counts as no regular file
    // instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec))
        return entries;
    std::string name = std::filesystem::path(path).filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name != "drivers.io")
        return entries;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        // Text mode on the catalogue's home platform drops the CR of CR LF.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() >= 2 && line.compare(0, 2, "//") == 0)
            continue;
        if (IsBlankLine(line))
            continue;
        entries.push_back(std::make_unique<EntryLegacy>(line));
    }
    return entries;
}

} // namespace DriversIO
