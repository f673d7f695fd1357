/*
 * Parses a definition file line by line into a local list that replaces the caller's only after
 * the whole file has passed. A bracketed line opens a definition, and the `name = value` lines
 * after it add to the one opened last. The first wrong line ends the load with an error that
 * carries its number.
 */
#include "cad/engine/TMAttributeDefinitions.h"

#include "core/FileUtilities.h"
#include "core/TextTrim.h"

#include <cctype>
#include <cstring>
#include <cstdlib>
#include <sstream>

namespace Kve::TM
{

namespace
{

std::string Trim(const std::string& text)
{
    // The carriage return is in the set so that files with Windows line ends parse alike.
    return Kve::TrimText(text, " \t\r");
}

bool IsName(const std::string& name)
{
    if (name.empty() || name.size() > 63)
        return false;
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '_'))
            return false;
    return true;
}

} // namespace

const AttributeField* AttributeDefinition::FindField(const char* field) const
{
    for (const AttributeField& f : fields)
        if (std::strcmp(f.name.c_str(), field) == 0)
            return &f;
    return nullptr;
}

bool LoadAttributeDefinitions(const std::string& path, std::vector<AttributeDefinition>& definitions,
                              std::string& error)
{
    std::string bytes;
    if (ReadWholeFile(path, bytes) != WholeFileRead::Read)
    {
        error = "Attribute definition file " + path + " cannot be read";
        return false;
    }
    std::vector<AttributeDefinition> read;
    std::istringstream in(bytes);
    std::string line;
    int number = 0;
    // Captures `number` by reference, so the message names the line being read at the time of the
    // call.
    auto fail = [&](const std::string& why) {
        error = "Attribute definition file " + path + ", line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line))
    {
        ++number;
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty())
            continue;
        if (line.front() == '[')
        {
            // A lone "[" fails the first test, so `size() - 2` is evaluated only for two
            // characters or more; "[]" gives an empty name, which `IsName` refuses.
            if (line.back() != ']' || !IsName(Trim(line.substr(1, line.size() - 2))))
                return fail("a definition name in brackets is expected");
            read.push_back({Trim(line.substr(1, line.size() - 2)), {}, 0, {}});
            continue;
        }
        const std::size_t equals = line.find('=');
        if (read.empty() || equals == std::string::npos)
            return fail("\"field = type\" inside a definition is expected");
        const std::string field = Trim(line.substr(0, equals));
        const std::string type = Trim(line.substr(equals + 1));
        AttributeDefinition& d = read.back();
        // `records` and `block` are taken as keywords before the field check, so no field can
        // carry these names.
        if (field == "records")
        {
            std::istringstream types(type);
            int t = 0;
            while (types >> t)
                d.recordTypes.push_back(t);
            // Extraction stops at the end of the text or at the first non-number: "1 5" reaches
            // the end, while "1 x" stops early and is refused.
            if (!types.eof() || d.recordTypes.empty())
                return fail("record type numbers are expected");
            continue;
        }
        if (field == "block")
        {
            const int size = std::atoi(type.c_str());
            // Comparing the number printed back with the text refuses what `atoi` tolerates, such
            // as "48 bytes" or "048".
            if (size < 1 || size > 4096 || std::to_string(size) != type || !d.fields.empty())
                return fail("a block size from 1 to 4096, alone in its definition, is expected");
            d.blockSize = size;
            continue;
        }
        if (!IsName(field) || d.FindField(field.c_str()) || d.blockSize > 0)
            return fail("the field name is invalid or repeated");
        if (type == "double")
            d.fields.push_back({field, FieldKind::Double});
        else if (type == "int")
            d.fields.push_back({field, FieldKind::Int});
        else if (type == "string")
            d.fields.push_back({field, FieldKind::String});
        else
            return fail("unknown field type \"" + type + "\"");
    }
    if (read.empty())
        return fail("the file holds no definition");
    definitions = std::move(read);
    return true;
}

} // namespace Kve::TM
