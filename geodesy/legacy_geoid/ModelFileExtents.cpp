// The extents of a model record read from its model file's header (or
// asked of its user geoid library); the values are never read here.

#include "geodesy/legacy_geoid/CGeoidInfo.h"
#include "geodesy/legacy_geoid/CGeoidDLL.h"
#include "geodesy/legacy_geoid/GridFileHeaders.h"
#include "geodesy/shifts/gtx_loader.h"

#include "core/LittleEndian.h"
#include "platform/FileChangeWatch.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

namespace
{
// Closing the file also drops the lock taken in OpenDenyWrite, so the lock lasts as long as the
// FilePtr.
struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Takes a shared lock without waiting. If another program holds an exclusive lock, the result is
// null, just as for a file that cannot be opened. The lock is advisory: it holds back programs
// that use flock themselves, not plain writes.
FilePtr OpenDenyWrite(const std::string& path)
{
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (f && ::flock(fileno(f.get()), LOCK_SH | LOCK_NB) != 0)
        f.reset();
    if (f)
        Kve::Platform::NoteFileRead(path, fileno(f.get()));
    return f;
}

// Asks the descriptor, so the read position stays where it is; -1 when the size cannot be had.
std::int64_t SizeOf(std::FILE* f)
{
    struct stat st{};
    return ::fstat(fileno(f), &st) == 0 ? st.st_size : -1;
}

} // namespace

bool IsVertconFileName(const std::string& path)
{
    // The file's own name only: a folder named "vcn" marks nothing.
    return Kve::geo2::is_vertcon_file_name(path);
}

// Option 0 has nothing to read and succeeds. A false result does not mean an unchanged record:
// options 13, 16, 17 and 19 store bounds before their last check, so a caller must not use the
// extents after false. Rows, Cols and Count are not recomputed here.
bool CGeoidInfo::ReadFileExtents()
{
    const int option = FileOption;
    if (option == 0)
        return true;
    if (option >= 1 && option <= 3)
    {
        if (GeoidFile.empty() || MinMaxFunction.empty())
            return false;
        CGeoidDLL library(GeoidFile.c_str(), "");
        library.LoadLibrary();
        if (!library.IsLoaded())
            return false;
        if (auto entry = reinterpret_cast<GeoidExtentsEntry>(library.Resolve(MinMaxFunction.c_str())))
            entry(&MinLat, &MaxLat, &LatStep, &MinLon, &MaxLon, &LonStep);
        library.Free();
        Projected = 0;
        StorageOrder = -1;
        ValueType = -1;
        return true;
    }
    // Other options, such as 42 of the built-in record 900, end here before a file is opened. This
    // list also makes the switch's default case mean 28 alone, so a new option needs both an entry
    // here and a case of its own.
    static const int kHandled[] = {10, 11, 12, 13, 16, 17, 19, 20, 21, 25, 26, 28};
    if (std::find(std::begin(kHandled), std::end(kHandled), option) == std::end(kHandled))
        return false;
    if (GeoidFile.empty())
        return false;
    FilePtr file = OpenDenyWrite(GeoidFile);
    if (!file)
        return false;
    // Zeroed because a file may be shorter than 80 bytes: fields past its end then read as 0.
    unsigned char b[80] = {};
    const std::size_t got = std::fread(b, 1, sizeof b, file.get());
    switch (option)
    {
    case 10: case 11: case 20: case 21: case 25: case 26:
    {
        // Six floats take 24 bytes; with fewer, the bounds and steps keep their earlier values.
        if (got >= 24)
        {
            // Options 10 and 11 hold seconds of arc, so 180000 becomes 50 degrees; the others are
            // taken as they stand.
            const bool seconds = option == 10 || option == 11;
            double v[6];
            for (int i = 0; i < 6; ++i)
                v[i] = double(Kve::GetLE<float>(b, 4 * i)) * (seconds ? 1.0 / 3600.0 : 1.0);
            // Two layouts: minimum, maximum and step for one axis after the other, or all four
            // bounds first and both steps last.
            const bool spacingLast = option == 11 || option == 21 || option == 26;
            MinLat = v[0];
            MaxLat = v[1];
            if (spacingLast)
            {
                MinLon = v[2]; MaxLon = v[3]; LatStep = v[4]; LonStep = v[5];
            }
            else
            {
                LatStep = v[2]; MinLon = v[3]; MaxLon = v[4]; LonStep = v[5];
            }
        }
        Projected = option >= 20 ? 1 : 0;
        StorageOrder = 0;
        ValueType = 0;
        return true;
    }
    case 12:
        // Each of the six values takes 12 bytes, 72 in all.
        MinLat = IfeBound(b);
        MaxLat = IfeBound(b + 12);
        MinLon = IfeBound(b + 24);
        MaxLon = IfeBound(b + 36);
        LatStep = IfeBound(b + 48);
        LonStep = IfeBound(b + 60);
        Projected = 0;
        StorageOrder = 0;
        ValueType = 2;
        return true;
    case 13:
    {
        MinLat = Kve::GetLE<double>(b, 0);
        MinLon = Kve::GetLE<double>(b, 8);
        LatStep = Kve::GetLE<double>(b, 16);
        LonStep = Kve::GetLE<double>(b, 24);
        // The header gives node counts, and n nodes span n - 1 steps: 5 rows of 0.5 from 50 end at
        // 52.
        MaxLat = (Kve::GetLE<std::int32_t>(b, 32) - 1) * LatStep + MinLat;
        MaxLon = (Kve::GetLE<std::int32_t>(b, 36) - 1) * LonStep + MinLon;
        // A 1 stored in the other byte order reads as 16777216 here, so anything but 1 marks the
        // record as swapped and fails.
        if (Kve::GetLE<std::int32_t>(b, 40) != 1)
        {
            ByteOrder = -1;
            return false;
        }
        Projected = 0;
        StorageOrder = 1;
        ValueType = 0;
        return true;
    }
    case 16:
    {
        // The first integer is a length in bytes of four-byte values: 86400 gives 21600 columns
        // and a spacing of 360 / 21600, one minute. Zero would divide by zero, hence the test
        // below.
        const std::int32_t m = Kve::GetLE<std::int32_t>(b, 0) / 4;
        const double spacing = m != 0 ? 360.0 / m : 0.0;
        MinLat = -90.0; MaxLat = 90.0; MinLon = 0.0; MaxLon = 360.0;
        LatStep = LonStep = spacing;
        if (m != 8640 && m != 21600)
        {
            ByteOrder = -1;
            return false;
        }
        Projected = 0;
        StorageOrder = 0;
        ValueType = 0;
        return true;
    }
    case 17:
    {
        const double k = 1.0 / 3600.0;
        MinLat = Kve::GetLE<std::int32_t>(b, 0) * k;
        MaxLat = Kve::GetLE<std::int32_t>(b, 4) * k;
        MinLon = Kve::GetLE<std::int32_t>(b, 8) * k;
        MaxLon = Kve::GetLE<std::int32_t>(b, 12) * k;
        LatStep = Kve::GetLE<std::uint16_t>(b, 16) * k;
        LonStep = Kve::GetLE<std::uint16_t>(b, 18) * k;
        if (Kve::GetLE<std::uint16_t>(b, 32) != 4)
            return false;
        Projected = 0;
        StorageOrder = 0;
        ValueType = 2;
        const double scale = Kve::GetLE<double>(b, 24);
        // The header's scale divides the stored integers: 1000 gives Factor 0.001 and Mask 9.999.
        // A scale of 0 counts as 1.
        Factor = scale == 0.0 ? 1.0 : 1.0 / scale;
        Mask = 9999.0 * Factor;
        return true;
    }
    case 19:
    {
        const std::int16_t columns = Kve::GetLE<std::int16_t>(b, 4);
        const std::int16_t rows = Kve::GetLE<std::int16_t>(b, 6);
        const double xlo = Kve::GetLE<double>(b, 8), xhi = Kve::GetLE<double>(b, 16);
        const double ylo = Kve::GetLE<double>(b, 24), yhi = Kve::GetLE<double>(b, 32);
        MinLon = xlo;
        MaxLon = xhi;
        // The step is the extent over the gaps between nodes. A single column has no gap, so the
        // step is left alone and the reading fails below.
        if (columns > 1)
            LonStep = (xhi - xlo) / (columns - 1);
        MinLat = ylo;
        MaxLat = yhi;
        if (rows > 1)
            LatStep = (yhi - ylo) / (rows - 1);
        if (columns <= 1 || rows <= 1)
            return false;
        Projected = 0;
        StorageOrder = 1;
        ValueType = 0;
        return true;
    }
    default: // 28
    {
        const sGtxHeader h = DecodeGtxHeader(b, SizeOf(file.get()));
        if (h.bigEndian)
            ByteOrder = -1;
        MinLat = h.south;
        MinLon = h.west;
        LatStep = h.latStep;
        LonStep = h.lonStep;
        // For egm96, 721 rows of 0.25 from -90 end at 90.
        MaxLat = (double(h.rows) - 1.0) * LatStep + MinLat;
        MaxLon = (double(h.columns) - 1.0) * LonStep + MinLon;
        Projected = 0;
        StorageOrder = 1;
        ValueType = 0;
        // The test on Factor keeps a second reading of the same record from scaling again: 1
        // becomes -0.001 and stays there, instead of going on to 0.000001.
        if (IsVertconFileName(GeoidFile) && Factor != -0.001)
            Factor *= -0.001;
        Mask = -88.8888;
        return true;
    }
    }
}
