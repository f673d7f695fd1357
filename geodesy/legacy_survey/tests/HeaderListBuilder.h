/*
 * Builds header records byte by byte at fixed offsets and collects them in a CHdrList. Each
 * builder method fills a zeroed Bytes buffer, or a record struct for the vertical datum, and
 * appends it under its record id. RoundTrip then sends the collected list through a temporary
 * file, so a test loads what the reader returns rather than what was assembled in memory.
 * Ed50Utm31 supplies a common starting set-up that tests extend before the round trip.
 */
#pragma once
// Geodetic header records of a survey database for the set-up tests, and
// the round trip of a header list through a database file written and read
// with the survey database's own block writer and reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/DmsValue.h"
#include "geodesy/legacy_datum/DatumDefinitionRecords.h"
#include "geodesy/legacy_datum/DatumTrafoSetup.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/HeaderRecordSize.h"

namespace legacy_survey_test
{

// Raw image of one record, sized by its id and filled with zeros, so fields that a builder method
// does not write read as zero. Offsets are not checked: the value must end inside the record.
struct Bytes
{
    std::vector<std::uint8_t> data;
    explicit Bytes(std::int32_t recordId) : data(HeaderRecordSize(recordId), 0) {}
    // The number of bytes written follows from T, which is why integer fields name std::int32_t
    // explicitly. Copying bytes also avoids alignment demands on the offset.
    template <typename T> void Put(std::size_t at, T v) { std::memcpy(data.data() + at, &v, sizeof v); }
    // No terminator is written; the zero fill provides it as long as the text is shorter than its
    // field. In record 13 the datum name has bytes 4 to 22, so at most 18 characters keep a zero
    // behind them.
    void Text(std::size_t at, const std::string& s) { std::memcpy(data.data() + at, s.data(), s.size()); }
    void Angle(std::size_t at, double degrees, bool latitude)
    {
        DmsValue v;
        DegreesToDms(degrees, latitude, v, 59.999996f);
        Put(at, v);
    }
};

// Tests initialise this by position, so the order of the members is part of its use; values left
// out are zero.
struct TransformationValues
{
    double dX = 0, dY = 0, dZ = 0, rX = 0, rY = 0, rZ = 0, ppm = 0;
};

class HeaderListBuilder
{
public:
    CHdrList list;

    void Datum(int number, const std::string& datumName, const std::string& spheroid, double a,
               double invF, double unit = 1.0)
    {
        Bytes r(13);
        r.Put<std::int32_t>(0, number);
        r.Text(4, datumName);
        r.Text(23, spheroid);
        r.Put(48, a);
        r.Put(56, unit);
        r.Put(64, invF);
        Add(13, r);
    }

    /// Type 1 (UTM north) or 3 (TM) with the central meridian in degrees.
    void TransverseMercator(int type, double centralMeridian, double falseEasting = 500000,
                            double falseNorthing = 0, double scale = 0.9996)
    {
        Bytes r16(16);
        r16.Put<std::int32_t>(0, type);
        r16.Text(16, "Test projection");
        Add(16, r16);
        Bytes r17(17);
        r17.Angle(4, 0, true);
        r17.Angle(20, centralMeridian, false);
        r17.Put(48, falseEasting);
        // The northing lies before the easting in the record, the reverse of the parameter order.
        r17.Put(40, falseNorthing);
        r17.Put(56, scale);
        Add(17, r17);
    }

    // Writes the type record alone, without the parameter record 17 that TransverseMercator adds.
    void Projection(int type)
    {
        Bytes r16(16);
        r16.Put<std::int32_t>(0, type);
        Add(16, r16);
    }

    void Transformation(int from, int to, int kind, const TransformationValues& v,
                        int convention = 0, int model = 0, int shiftId = 0)
    {
        Add(206, Shift(206, from, to, kind, v, convention, model, shiftId));
    }

    // Shares the layout of record 206, with the kind fixed at 20 and the model and shift id at
    // zero.
    void Rates(int from, int to, const TransformationValues& v, int convention = 0)
    {
        Add(246, Shift(246, from, to, 20, v, convention, 0, 0));
    }

    /// The vertical record 228 whose chart datum definition (on datum 0) names
    /// the geoid and level models, with a fixed offset.
    void Vertical(int geoid, int level, double offset = 0.0)
    {
        sVerticalDatumRecord record;
        // Initialisation has to come first, because the assignments below replace some of the
        // values it sets.
        InitVerticalDatumRecord(record, 0);
        record.setupDefinition.datumNumber = 0;
        record.setupDefinition.geoidDatumNumber = -2;
        record.setupDefinition.geoidModelId = geoid;
        record.setupDefinition.levelDatumNumber = -2;
        record.setupDefinition.levelModelId = level;
        record.setupDefinition.fixedVerticalOffset = offset;
        list.AddRecord(228, sizeof record, reinterpret_cast<const std::uint8_t*>(&record), -1);
    }

    void Epoch(int from, int to, int kind, double reference, double fixed, double dynamic = 0)
    {
        Bytes r(247);
        r.Put<std::int32_t>(0, from);
        r.Put<std::int32_t>(4, to);
        r.Put<std::int32_t>(8, kind);
        // The doubles start at 16, so bytes 12 to 15 after the three integers stay zero.
        r.Put(16, reference);
        r.Put(24, fixed);
        r.Put(32, dynamic);
        Add(247, r);
    }

    /// Writes the list into a database file and reads it back.
    CHdrList RoundTrip() const
    {
        char pattern[] = "/tmp/kve_setup_XXXXXX";
        // mkstemp creates the file to reserve a unique name. Its descriptor is closed at once
        // because CKVEFile opens the file by path.
        const int fd = mkstemp(pattern);
        close(fd);
        const std::filesystem::path path(pattern);
        // This method is const, so the writing is done on a copy of the list.
        CHdrList copy = list;
        {
            CKVEFile f;
            EXPECT_TRUE(f.Open(path, CKVEFile::modeCreate));
            f.WriteValue(std::int32_t{1});
            copy.WriteBlock(f, false);
        }
        CHdrList read;
        CKVEFile f;
        EXPECT_TRUE(f.Open(path, CKVEFile::modeRead));
        // EXPECT is used because the fatal ASSERT macros cannot be used in a function that returns
        // a value. After a failure the code therefore still goes on to remove the file.
        EXPECT_TRUE(read.ReadBlock(f, 0, 0)) << read.GetLastError();
        f.Close();
        std::filesystem::remove(path);
        return read;
    }

private:
    static Bytes Shift(std::int32_t id, int from, int to, int kind, const TransformationValues& v,
                       int convention, int model, int shiftId)
    {
        Bytes r(id);
        r.Put<std::int32_t>(0, from);
        r.Put<std::int32_t>(4, to);
        r.Put<std::int32_t>(8, convention);
        r.Put<std::int32_t>(12, 0); // arc-seconds
        r.Put<std::int32_t>(16, shiftId);
        r.Put<std::int32_t>(20, kind);
        r.Put<std::int32_t>(24, model);
        const double values[7] = {v.dX, v.dY, v.dZ, v.rX, v.rY, v.rZ, v.ppm};
        // Seven doubles from offset 32: dX at 32, rX at 56 and ppm at 80, ending at byte 88. Bytes
        // 28 to 31 stay zero.
        for (int i = 0; i < 7; ++i)
            r.Put(32 + 8 * i, values[i]);
        return r;
    }

    void Add(std::int32_t id, const Bytes& r)
    {
        list.AddRecord(id, static_cast<std::int32_t>(r.data.size()), r.data.data(), -1);
    }
};

/// ED50 on the International 1924 ellipsoid as datum 1, WGS 84 as datum 2,
/// UTM zone 31 north.
inline HeaderListBuilder Ed50Utm31()
{
    HeaderListBuilder b;
    b.Datum(1, "ED50", "International 1924", 6378388.0, 297.0);
    b.Datum(2, "WGS84", "WGS84", 6378137.0, 298.257223563);
    b.TransverseMercator(1, 3.0);
    return b;
}

/// Distance in metres between two geographic positions in degrees
/// (latitude, longitude) near each other.
inline double GroundDistance(double lat1, double lon1, double lat2, double lon2)
{
    // Metres per degree on a sphere of radius 6378137 m. Longitude differences shrink with the
    // cosine of the first latitude: at 60 degrees north, 0.001 degrees is about 111.3 m northward
    // but 55.7 m eastward. Differences are not wrapped, so both longitudes must lie on the same
    // side of the 180 degree meridian.
    const double k = 111319.49;
    const double dn = (lat1 - lat2) * k;
    const double de = (lon1 - lon2) * k * std::cos(lat1 * M_PI / 180);
    return std::hypot(dn, de);
}

} // namespace legacy_survey_test
