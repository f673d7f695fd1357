#pragma once
// Attribute definitions of the engine, read from a definition file
// ("Prevanel.adf"). The file is text, one item a line; '#' starts a comment:
//
//   [PointTML]          a definition; its index is its place in the file
//   kp = double         a field: double, int or string (256 bytes)
//   [Point]
//   block = 48          an older definition: one raw block of that size
//   records = 1 5       record types that get the definition when made
//
// Definition and field names are at most 63 characters.

#include <string>
#include <vector>

namespace Kve::TM
{

enum class FieldKind
{
    Double,
    Int,
    String,
};

struct AttributeField
{
    std::string name;
    FieldKind kind = FieldKind::Double;
};

struct AttributeDefinition
{
    std::string name;
    std::vector<AttributeField> fields;
    int blockSize = 0; // > 0 for a raw-block definition
    std::vector<int> recordTypes; // records of these types carry it from the start

    const AttributeField* FindField(const std::string& field) const;
};

/// Reads the definition file `path`; false with `error` naming the file and
/// the line that is wrong (`definitions` is then untouched).
bool LoadAttributeDefinitions(const std::string& path, std::vector<AttributeDefinition>& definitions,
                              std::string& error);

} // namespace Kve::TM
