#pragma once
// Value objects store themselves through an archive: they write their own
// version number first so that a reader can refuse a format it does not know.

namespace Kve
{

class IArchive;

class ISerializable
{
public:
    virtual ~ISerializable() = default;

    /// Writes the object. `version` 0 asks for the class's current format;
    /// classes with several formats report an unknown one through
    /// `IArchive::ReportError`.
    virtual void serialize_to(IArchive& archive, unsigned version) const = 0;

    /// Reads the object; an unsupported version is reported through
    /// `IArchive::ReportError` (code 7), which throws.
    virtual void serialize_from(IArchive& archive) = 0;
};

} // namespace Kve
