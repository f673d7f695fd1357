/*
 * Holds the in-memory form of two flat record kinds and moves them to and from an archive. Both
 * classes write version 2 whatever version is asked for, and read versions 1 and 2, so a version-1
 * record that is read and written again comes out as version 2. Version-1 positions arrive as
 * doubles in metres and go through Centimetres, the same conversion SetPosition uses, so both
 * routes give the same integers. The fields are read in exactly the order they are written; a
 * change to one side needs the same change on the other.
 */
#include "pointdata/ywd2/LegacyPointRecords.h"

#include "core/CKVETime.h"
#include "core/IArchive.h"

#include <cmath>
#include <limits>

namespace Kve::YWD2
{

namespace
{

// Truncates toward zero. A value beyond the 32-bit range (or NaN), which
// only a damaged record holds, gives INT32_MIN, the "no value" of the
// rounding helpers.
std::int32_t Centimetres(double metres)
{
    // The product is cut, not rounded, so binary fractions show: 0.29 * 100.0 is slightly below 29
    // and gives 28.
    const double cm = std::trunc(metres * 100.0);
    // The test is negated so that NaN, for which both comparisons are false, also lands here. It
    // has to come before the cast, which is undefined for a double outside the target range.
    if (!(cm >= -2147483648.0 && cm <= 2147483647.0))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(cm);
}

// The common head of both version-1 records.
void ReadVersion1Head(IArchive& ar, double& time, std::uint8_t& systemId,
                      std::uint8_t& transducerId)
{
    // The caller has already taken the version byte; these three bytes are read just to bring the
    // archive to the time record.
    std::uint8_t skipped[3];
    ar.ReadBytes(skipped, 3);
    CKVETime t;
    t.serialize_from(ar);
    time = t.TotalSeconds();
    std::int32_t system = 0;
    std::uint32_t v = 0;
    ar.ReadInt32(system);
    ar.ReadUInt32(v);
    systemId = static_cast<std::uint8_t>(system);
    // The remainder is taken first and cut to 8 bits afterwards: v = 20300 gives 300, which is
    // stored as 44.
    transducerId = static_cast<std::uint8_t>(v % 10000);
}

void ReadMetres(IArchive& ar, std::int32_t& a, std::int32_t& b, std::int32_t& c)
{
    // All three doubles are read before any output is assigned, so a read that throws leaves a, b
    // and c as they were.
    double x = 0, y = 0, z = 0;
    ar.ReadDouble(x);
    ar.ReadDouble(y);
    ar.ReadDouble(z);
    a = Centimetres(x);
    b = Centimetres(y);
    c = Centimetres(z);
}

} // namespace

void CTransducerData::SetPosition(double px, double py, double pz)
{
    x = Centimetres(px);
    y = Centimetres(py);
    z = Centimetres(pz);
}

void CTransducerData::serialize_to(IArchive& ar, unsigned) const
{
    // The leading 2 is the version byte on which serialize_from chooses its branch.
    ar.WriteUInt8(2).WriteDouble(time).WriteUInt8(systemId).WriteUInt8(transducerId);
    ar.WriteInt32(x).WriteInt32(y).WriteInt32(z);
}

void CTransducerData::serialize_from(IArchive& ar)
{
    std::uint8_t version = 0;
    ar.ReadUInt8(version);
    if (version == 2)
    {
        ar.ReadDouble(time);
        ar.ReadUInt8(systemId);
        ar.ReadUInt8(transducerId);
        ar.ReadInt32(x);
        ar.ReadInt32(y);
        ar.ReadInt32(z);
    }
    else if (version == 1)
    {
        ReadVersion1Head(ar, time, systemId, transducerId);
        ReadMetres(ar, x, y, z);
    }
    else
    {
        // Apart from the version byte nothing has been read here, and the fields still hold their
        // earlier values.
        ar.ReportError(7, "YWD Transducer Data");
    }
}

void CPointData::SetPosition(int which, double px, double py, double pz)
{
    // The two bits are tested independently: 1 sets the raw position, 2 the validated one, 3 both,
    // and 0 changes nothing.
    if (which & 1)
    {
        rawX = Centimetres(px);
        rawY = Centimetres(py);
        rawZ = Centimetres(pz);
    }
    if (which & 2)
    {
        validatedX = Centimetres(px);
        validatedY = Centimetres(py);
        validatedZ = Centimetres(pz);
    }
}

void CPointData::ApplyValidRule()
{
    // Bit 0x40000 ends up set exactly when both bits of 0x30000 are clear: 0 becomes 0x40000, and
    // 0x50000 becomes 0x10000. Reading and writing pass status through unchanged, so a caller that
    // alters those bits has to apply the rule itself.
    if (status & 0x30000)
        status &= ~0x40000u;
    else
        status |= 0x40000u;
}

void CPointData::serialize_to(IArchive& ar, unsigned) const
{
    ar.WriteUInt8(2)
        .WriteDouble(time)
        .WriteUInt8(systemId)
        .WriteUInt8(transducerId)
        .WriteInt16(auxWord);
    ar.WriteInt32(rawX).WriteInt32(rawY).WriteInt32(rawZ);
    ar.WriteInt32(validatedX).WriteInt32(validatedY).WriteInt32(validatedZ);
    ar.WriteInt16(tideCm).WriteUInt32(status);
}

void CPointData::serialize_from(IArchive& ar)
{
    std::uint8_t version = 0;
    ar.ReadUInt8(version);
    if (version == 2)
    {
        ar.ReadDouble(time);
        ar.ReadUInt8(systemId);
        ar.ReadUInt8(transducerId);
        ar.ReadInt16(auxWord);
        ar.ReadInt32(rawX);
        ar.ReadInt32(rawY);
        ar.ReadInt32(rawZ);
        ar.ReadInt32(validatedX);
        ar.ReadInt32(validatedY);
        ar.ReadInt32(validatedZ);
        ar.ReadInt16(tideCm);
        ar.ReadUInt32(status);
    }
    else if (version == 1)
    {
        ReadVersion1Head(ar, time, systemId, transducerId);
        std::int32_t aux = 0;
        ar.ReadInt32(aux);
        auxWord = static_cast<std::int16_t>(aux);
        ReadMetres(ar, rawX, rawY, rawZ);
        ReadMetres(ar, validatedX, validatedY, validatedZ);
        double skip = 0, tide = 0;
        // Both doubles go into the same variable and are discarded; they must still be consumed
        // for the tide and status to be read from the right place.
        ar.ReadDouble(skip);
        ar.ReadDouble(skip);
        ar.ReadDouble(tide);
        // A tide of 1.5 m is stored as 150. The 16-bit field reaches up to 327.67 m.
        tideCm = static_cast<std::int16_t>(Centimetres(tide));
        ar.ReadUInt32(status);
    }
    else
    {
        ar.ReportError(7, "YWD Point data");
    }
}

} // namespace Kve::YWD2
