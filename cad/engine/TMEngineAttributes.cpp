// Attribute definitions and values of the engine.
#include "cad/engine/TMEngine.h"

#include <cstring>

namespace Kve::TM
{

// Reads and writes the attribute values attached to records, by way of a list of definitions
// loaded from a file. A call names a definition by its index, but the record keeps the values
// under the definition's name. The typed getters and setters share one lookup, which checks
// definition, field, kind and record and then finds the attribute or, for setters, creates it. Raw
// blocks bypass the field check and sit beside the named values in the same attribute. Writes end
// in MarkEdited. Until definitions are loaded, calls that need one fail.
int CTMEngine::TM_LoadAttribDefFile(const std::string& path, char message[256])
{
    std::string error;
    if (!LoadAttributeDefinitions(path, m_definitions, error))
    {
        // The message buffer is optional; a longer error is cut to 255 characters and a
        // terminator.
        if (message)
            std::snprintf(message, 256, "%s", error.c_str());
        return Fail(kFileError, error);
    }
    if (message)
        message[0] = '\0';
    return Succeed();
}

int CTMEngine::TM_GetNumAttribDefs(int* count)
{
    *count = static_cast<int>(m_definitions.size());
    return kOk;
}

int CTMEngine::TM_AttribIndexName(int index, std::string* name)
{
    const AttributeDefinition* d = Definition(index);
    if (!d)
        return Fail(kBadIndex, "no attribute definition " + std::to_string(index));
    *name = d->name;
    return kOk;
}

// Returns null without recording an error, so that each caller picks its own status. The pointer
// leads into m_definitions and must not be kept across a change to that list.
const AttributeDefinition* CTMEngine::Definition(int index)
{
    if (index < 0 || index >= static_cast<int>(m_definitions.size()))
        return nullptr;
    return &m_definitions[static_cast<std::size_t>(index)];
}

int CTMEngine::TM_RecHasAttribute(int definition, int rec, int* has)
{
    *has = 0;
    const AttributeDefinition* d = Definition(definition);
    Record* r = FindRecord(rec);
    // When both are missing, the definition decides the status: kBadIndex.
    if (!d || !r)
        return Fail(d ? kBadRecord : kBadIndex, "no such record or attribute definition");
    *has = r->attributes.count(d->name) ? 1 : 0;
    return kOk;
}

// Every check comes before the creation, so a refused put leaves no empty attribute behind. On
// success `values` points into the record's own map.
int CTMEngine::AttributeSlot(int definition, const char* name, int rec, FieldKind kind, AttributeValues** values,
                             bool create)
{
    const AttributeDefinition* d = Definition(definition);
    if (!d)
        return Fail(kBadIndex, "no attribute definition " + std::to_string(definition));
    const AttributeField* f = name ? d->FindField(name) : nullptr;
    // Kinds must match exactly: an Int field asked for as Double gives kNotFound, with no
    // conversion. A null name ends here too, so callers may use `name` as a key afterwards.
    if (!f || f->kind != kind)
        return Fail(kNotFound, std::string("definition ") + d->name + " has no such field " + (name ? name : ""));
    Record* r = FindRecord(rec);
    if (!r)
        return Fail(kBadRecord, "no record " + std::to_string(rec));
    auto it = r->attributes.find(d->name);
    if (it == r->attributes.end())
    {
        if (!create)
            return Fail(kNotFound, "record " + std::to_string(rec) + " has no attribute " + d->name);
        it = r->attributes.emplace(d->name, AttributeValues{}).first;
        MarkEdited();
    }
    *values = &it->second;
    return kOk;
}

int CTMEngine::TM_GetDblAttrib(int definition, const char* name, int rec, int /*item*/, double* value)
{
    AttributeValues* values = nullptr;
    if (const int status = AttributeSlot(definition, name, rec, FieldKind::Double, &values, false))
        return status;
    // An attribute that exists but holds no double under this name reads as 0.0 with kOk; only a
    // missing attribute is kNotFound. Testing the alternative first keeps std::get from throwing.
    auto it = values->values.find(name);
    *value = it != values->values.end() && std::holds_alternative<double>(it->second) ? std::get<double>(it->second)
                                                                                       : 0.0;
    return kOk;
}

int CTMEngine::TM_PutDblAttrib(int definition, const char* name, int rec, int /*item*/, double value)
{
    AttributeValues* values = nullptr;
    if (const int status = AttributeSlot(definition, name, rec, FieldKind::Double, &values, true))
        return status;
    values->values[name] = value;
    MarkEdited();
    return kOk;
}

int CTMEngine::TM_GetIntAttrib(int definition, const char* name, int rec, int /*item*/, int* value)
{
    AttributeValues* values = nullptr;
    if (const int status = AttributeSlot(definition, name, rec, FieldKind::Int, &values, false))
        return status;
    auto it = values->values.find(name);
    *value = it != values->values.end() && std::holds_alternative<std::int32_t>(it->second)
                 ? std::get<std::int32_t>(it->second)
                 : 0;
    return kOk;
}

int CTMEngine::TM_PutIntAttrib(int definition, const char* name, int rec, int /*item*/, int value)
{
    AttributeValues* values = nullptr;
    if (const int status = AttributeSlot(definition, name, rec, FieldKind::Int, &values, true))
        return status;
    // The cast stores the very alternative that TM_GetIntAttrib tests for.
    values->values[name] = static_cast<std::int32_t>(value);
    MarkEdited();
    return kOk;
}

int CTMEngine::TM_GetStringAttrib(int definition, const char* name, int rec, int /*item*/, int size, char* text)
{
    if (size < 1)
        return Fail(kBadArgument, "no room for the text");
    AttributeValues* values = nullptr;
    if (const int status = AttributeSlot(definition, name, rec, FieldKind::String, &values, false))
        return status;
    auto it = values->values.find(name);
    const std::string value = it != values->values.end() && std::holds_alternative<std::string>(it->second)
                                  ? std::get<std::string>(it->second)
                                  : std::string();
    // Cuts the text to size - 1 characters and always terminates it: with size 4, "north" arrives
    // as "nor".
    std::snprintf(text, static_cast<std::size_t>(size), "%s", value.c_str());
    return kOk;
}

int CTMEngine::TM_PutStringAttrib(int definition, const char* name, int rec, int /*item*/, int size,
                                  const char* text)
{
    AttributeValues* values = nullptr;
    if (const int status = AttributeSlot(definition, name, rec, FieldKind::String, &values, true))
        return status;
    // Reads at most `size` characters, so the text needs no terminator within them: size 3 stores
    // "nor" of "north". A size of 0 or below stores an empty string.
    values->values[name] = std::string(text, strnlen(text, static_cast<std::size_t>(std::max(size, 0))));
    MarkEdited();
    return kOk;
}

int CTMEngine::TM_GetAttribBuffer(int definition, int rec, int /*item*/, int size, void* block)
{
    const AttributeDefinition* d = Definition(definition);
    Record* r = FindRecord(rec);
    if (!d || !r || size < 0)
        return Fail(kBadArgument, "no such record or attribute definition");
    auto it = r->attributes.find(d->name);
    if (it == r->attributes.end())
        return Fail(kNotFound, "record " + std::to_string(rec) + " has no attribute " + d->name);
    // Zeroes the block first, so that a shorter stored one leaves no stale bytes: 6 stored bytes
    // read with size 8 end in two zeros, while size 4 yields just the first four.
    std::memset(block, 0, static_cast<std::size_t>(size));
    std::memcpy(block, it->second.raw.data(), std::min(it->second.raw.size(), static_cast<std::size_t>(size)));
    return kOk;
}

int CTMEngine::TM_PutAttribBuffer(int definition, int rec, int /*item*/, int size, const void* block)
{
    const AttributeDefinition* d = Definition(definition);
    Record* r = FindRecord(rec);
    // A block size of 0 means that the definition takes no raw block. Shorter blocks than
    // blockSize are accepted.
    if (!d || !r || size < 0 || d->blockSize == 0 || size > d->blockSize)
        return Fail(kBadArgument, "no such record or block definition, or a block of the wrong size");
    // Creates the attribute when missing and replaces the whole block, so a shorter write also
    // shortens what is stored; the named values stay.
    r->attributes[d->name].raw.assign(static_cast<const char*>(block), static_cast<std::size_t>(size));
    MarkEdited();
    return kOk;
}

} // namespace Kve::TM
