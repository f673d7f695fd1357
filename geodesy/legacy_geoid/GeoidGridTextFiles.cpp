// The text formats of grid model source files: six-number headers ahead
// of the values (codes 10, 11, 20, 21, 25, 26, and any unknown code), one
// point per line found by a scan of the whole file (14 llh, 22 enh), the
// AUSGeoid records (15), the comma-separated OSTN02 and OSGM02 records
// (23, 24) and the IGN grid (18).

#include "geodesy/legacy_geoid/CGeoidModel.h"

#include "core/Klog.h"
#include "core/MessageNotifier.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace
{
/// One line without its end; false at the end of the file.
bool ReadLine(std::FILE* file, std::string& line)
{
    // Carriage returns are dropped wherever they stand, so both kinds of line end give the same
    // text. An empty line inside the file still returns true.
    line.clear();
    int c;
    while ((c = std::fgetc(file)) != EOF)
    {
        if (c == '\n')
            return true;
        if (c != '\r')
            line += char(c);
    }
    // The exception travels up to ReadGridSource, which drops the grid.
    if (std::ferror(file))
        throw std::runtime_error("read");
    // A last line without a line end still counts if it holds text.
    return !line.empty();
}

/// The numbers of a line up to the first text that is not one (or an
/// infinite value); with `commas` one comma after a number is passed over.
std::vector<double> Numbers(const std::string& line, bool commas, std::size_t limit = 0)
{
    // A limit of 0 means no limit. With commas, "1,2,3" gives three numbers, but "1,,2" and "1 ,2"
    // give just the first, because a comma is passed over only directly after a number. An empty
    // line gives an empty list.
    std::vector<double> out;
    const char* p = line.c_str();
    for (;;)
    {
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        if (end == p || std::isinf(v))
            break;
        out.push_back(v);
        if (limit && out.size() >= limit)
            break;
        p = end;
        if (commas && *p == ',')
            ++p;
    }
    return out;
}

/// Minimum, maximum and spacing of one axis found by a scan.
struct AxisScan
{
    bool any = false;
    // The threshold is the step below which two values count as the same. It starts tiny and
    // becomes a tenth of the spacing once one is found. The previous value also serves as the
    // position shown in the data error message.
    double minimum = 0, maximum = 0, previous = 0, spacing = 0, threshold = 1.0 / 3600000.0;
    double sum = 0;
    int summed = 0;
    // Switched off for codes 15, 23 and 24, which keep the smallest step as it is and do not call
    // Finish.
    bool meanSteps = true;

    /// Returns -1 when the minimum moved, 1 when the maximum moved, else 0.
    int Add(double v)
    {
        if (!any)
        {
            any = true;
            minimum = maximum = previous = v;
            return 0;
        }
        int moved = 0;
        if (v < minimum)
        {
            minimum = v;
            moved = -1;
        }
        else if (v > maximum)
        {
            maximum = v;
            moved = 1;
        }
        const double step = std::fabs(v - previous);
        previous = v;
        // Example: 10, 10, 10.5, 10.75 gives steps 0, 0.5 and 0.25. The first is ignored, the
        // second sets the spacing to 0.5, and the third lowers it to 0.25 with a threshold of
        // 0.025.
        if (step > threshold)
        {
            if (spacing == 0.0 || step < spacing)
            {
                spacing = step;
                threshold = spacing / 10.0;
            }
            else if (meanSteps && step < 2.0 * spacing)
            {
                sum += step;
                ++summed;
            }
        }
        return moved;
    }

    void Finish()
    {
        // A mean needs at least two summed steps; the step that set the spacing is not among them.
        if (!meanSteps || summed <= 1 || sum <= threshold)
            return;
        const double mean = sum / summed;
        // Evens out rounded coordinates: a spacing of 0.0083 with a mean step of 0.00833 differs
        // by less than a tenth, so the mean is taken. A larger difference means that the steps are
        // uneven, and the smallest one stays.
        if (std::fabs(spacing / mean - 1.0) < 0.1)
            spacing = mean;
    }
};

constexpr const char* kDataError =
    "Geoid height data error at\n( %.6lf ; %.6lf ).\nPlease fix the geoid data file.";
} // namespace

// Finds the bounds and the listing order, either from a header or by scanning the points of the
// whole file. False comes only from a bad line that the user did not agree to pass over.
bool CGeoidModel::ReadTextHeader(std::FILE* file, int code, int& order)
{
    CGeoidGrid& g = *m_grid;
    const int unit = m_definition.DataUnit;
    std::string line;
    order = 0;
    // Returns true to skip the bad line and go on. With message boxes off there is no one to ask,
    // so the first bad line is logged and ends the read. The two numbers are the last good
    // coordinates, which help to find the place in the file.
    auto dataError = [this](double a, double b) {
        char text[256];
        std::snprintf(text, sizeof text, kDataError, a, b);
        if (Klog::MessageBoxesEnabled() &&
            Kve::ShowMessage(text, ShortenPath(m_fileName), 1 | Kve::kMbIconWarning) == 1)
            return true;
        Klog::WriteWithFlags(0, Klog::Error, "%s", text);
        return false;
    };
    auto storeScan = [&](const AxisScan& a1, const AxisScan& a2) {
        const double six[6] = {a1.minimum, a1.maximum, a1.spacing,
                               a2.minimum, a2.maximum, a2.spacing};
        for (int i = 0; i < 6; ++i)
            g.SetBound(i, six[i], unit);
    };
    switch (code)
    {
    case 14:
    case 22:
    {
        AxisScan a1, a2;
        bool swap = false, decided = false;
        while (ReadLine(file, line))
        {
            const std::vector<double> n = Numbers(line, true);
            // A point needs two coordinates and a value. An empty line has no numbers and so is
            // reported as well.
            if (n.size() < 3)
            {
                if (!dataError(a1.previous, a2.previous))
                    return false;
                continue;
            }
            if (code == 14 && !decided)
            {
                // The first usable line decides for the whole file: if its first number cannot be
                // a latitude, the columns are taken as longitude, latitude.
                swap = !CGeoidData::IsLatitude(n[0]);
                decided = true;
            }
            const double v1 = swap ? n[1] : n[0], v2 = swap ? n[0] : n[1];
            const int m1 = a1.Add(v1), m2 = a2.Add(v2);
            // Latitude is the first axis in code 14, northing the second in code 22.
            const int northMoved = code == 14 ? m1 : m2;
            // The last move of a limit decides. Latitudes 50, 49, 48 keep lowering the minimum and
            // give order 0; 48, 49, 50 keep raising the maximum and give order 1. Points along one
            // row leave the order as it was.
            if (northMoved == -1)
                order = 0;
            else if (northMoved == 1)
                order = 1;
        }
        a1.Finish();
        a2.Finish();
        storeScan(a1, a2);
        return true;
    }
    case 15:
    {
        AxisScan a1, a2;
        a1.meanSteps = a2.meanSteps = false;
        double lat, lon, h;
        // Lines that do not parse as a record are passed over without a message, unlike the other
        // scans.
        while (ReadLine(file, line))
            if (ParseAusGeoidRecord(line.c_str(), lat, lon, h))
            {
                a1.Add(lat);
                a2.Add(lon);
            }
        storeScan(a1, a2);
        return true;
    }
    case 23:
    case 24:
    {
        // The minimum length of a full record; a shorter one goes to the data error message.
        const std::size_t needed = code == 23 ? 7 : 5;
        AxisScan a1, a2;
        a1.meanSteps = a2.meanSteps = false;
        int records = 0;
        while (ReadLine(file, line))
        {
            // Heading lines are passed over until one starts with the digit 1, the first record's
            // number. Once a record has been taken, each later line must be complete.
            if (records == 0 && (line.empty() || line[0] != '1'))
                continue;
            const std::vector<double> n = Numbers(line, true);
            if (n.size() < needed)
            {
                if (!dataError(a1.previous, a2.previous))
                    return false;
                continue;
            }
            ++records;
            a1.Add(n[1]);
            const int moved = a2.Add(n[2]);
            if (moved == -1)
                order = 0;
            else if (moved == 1)
                order = 1;
        }
        storeScan(a1, a2);
        return true;
    }
    case 18:
    {
        if (!ReadLine(file, line))
            return true;
        // The header is one line: six bounds, the ordering code, three values that are checked
        // below, and an offset.
        const std::vector<double> n = Numbers(line, false, 11);
        for (std::size_t i = 0; i < n.size() && i < 6; ++i)
            g.SetBound(int(i), n[i], unit);
        // Turns the file's ordering code into the order numbers used here: 1 to 3, 2 to 0, 3 to 2
        // and 4 to 1. Anything else counts as 0. ReadTextValues has the same table, and the two
        // must agree.
        static const int kOrders[] = {0, 3, 0, 2, 1};
        const int ordering = n.size() > 6 ? int(n[6]) : 0;
        order = ordering >= 1 && ordering <= 4 ? kOrders[ordering] : 0;
        // Does not fail at once: ReadGridSource shows the summary first and then gives up without
        // a further message.
        if (n.size() < 10 || n[7] != 0.0 || n[8] != 1.0 || n[9] != 1.0)
            m_scanFailed = 1;
        if (n.size() > 10)
            m_offset = n[10];
        return true;
    }
    default:
    {
        // Six numbers ahead of the values; the rest of the sixth's line is not used.
        int stored = 0;
        // The six numbers may be spread over several lines. ReadTextValues finds the first value
        // line by the same count, so a change here has to be made there too.
        while (stored < 6 && ReadLine(file, line))
            for (double v : Numbers(line, false))
                g.SetBound(stored++, v, unit);
        return true;
    }
    }
}

// The second pass, run after the grid has been sized. Files with coordinates place each value by
// its position, so their line order does not matter; the others are stored by a running index.
bool CGeoidModel::ReadTextValues(std::FILE* file, int code, IProgress* progress)
{
    CGeoidGrid& g = *m_grid;
    std::string line;
    switch (code)
    {
    case 14:
    case 22:
    {
        // DataField counts columns from 1 and the list from 0, so field 4 gives index 3. The floor
        // of 2 keeps a small or unset field from picking a coordinate as the height.
        const std::size_t height = std::size_t(std::max(m_definition.DataField - 1, 2));
        bool swap = false, decided = false;
        while (ReadLine(file, line))
        {
            const std::vector<double> n = Numbers(line, true);
            // Skipped without a message, as the header pass has already asked about incomplete
            // lines.
            if (n.size() <= height)
                continue;
            if (code == 14 && !decided)
            {
                swap = !CGeoidData::IsLatitude(n[0]);
                decided = true;
            }
            // The coordinates are put back into axis order by the same latitude test as in the
            // header pass, on which the bounds rest.
            g.StoreValue(g.IndexOf(swap ? n[1] : n[0], swap ? n[0] : n[1]), float(n[height]));
            CountValue(progress);
        }
        return true;
    }
    case 15:
    {
        double lat, lon, h;
        while (ReadLine(file, line))
            if (ParseAusGeoidRecord(line.c_str(), lat, lon, h))
            {
                g.StoreValue(g.IndexOf(lat, lon), float(h));
                CountValue(progress);
            }
        return true;
    }
    case 23:
    case 24:
    {
        std::vector<float> east, north;
        // Code 23 carries two shifts beside the height. They are gathered in grids of the same
        // size as the model, and nodes without a record stay 0.
        if (code == 23)
        {
            east.assign(std::size_t(g.count), 0.0f);
            north.assign(std::size_t(g.count), 0.0f);
        }
        int records = 0;
        const std::size_t needed = code == 23 ? 7 : 5;
        while (ReadLine(file, line))
        {
            // The same rule for heading lines as in the header pass.
            if (records == 0 && (line.empty() || line[0] != '1'))
                continue;
            const std::vector<double> n = Numbers(line, true);
            if (n.size() < needed)
                continue;
            ++records;
            const std::int64_t at = g.IndexOf(n[1], n[2]);
            if (code == 24)
                g.StoreValue(at, float(n[3]));
            else
            {
                // Fields 3 and 4 go to the east and north shift grids, and field 5 becomes the
                // model's height. For code 24 the height is field 3.
                g.StoreValueIn(at, float(n[3]), east.data(), false);
                g.StoreValueIn(at, float(n[4]), north.data(), false);
                g.StoreValue(at, float(n[5]));
            }
            CountValue(progress);
        }
        if (code == 23)
        {
            // The shift grids land beside the source data file.
            const std::filesystem::path folder = std::filesystem::path(m_fileName).parent_path();
            WriteFloatFile((folder / "OSTNyyE.BIN").c_str(), east.data());
            WriteFloatFile((folder / "OSTNyyN.BIN").c_str(), north.data());
        }
        return true;
    }
    case 18:
    {
        g.storageOrder = 0;
        ReadLine(file, line); // the header line
        // Reorder: the header's ordering code decides the storage order.
        {
            // Worked out again from the header line, because ReadGridSource clears the storage
            // order between the two passes.
            const std::vector<double> n = Numbers(line, false, 11);
            static const int kOrders[] = {0, 3, 0, 2, 1};
            const int ordering = n.size() > 6 ? int(n[6]) : 0;
            g.storageOrder = ordering >= 1 && ordering <= 4 ? kOrders[ordering] : 0;
        }
        // The values stand on one single line after the header; further lines are not read.
        std::string rest;
        if (!ReadLine(file, rest))
            return true;
        const std::vector<double> n = Numbers(rest, false);
        std::int64_t index = 0;
        // Numbers come in pairs and the first of each is the height: "44.1 2 44.3 2" stores 44.1
        // and 44.3.
        for (std::size_t i = 0; i < n.size(); i += 2)
        {
            g.StoreValue(index++, float(n[i]));
            CountValue(progress);
        }
        return true;
    }
    default:
    {
        // Passes over as many lines as the header pass used, by counting their numbers until six
        // are reached.
        int stored = 0;
        while (stored < 6 && ReadLine(file, line))
            stored += int(Numbers(line, false).size());
        std::int64_t index = 0;
        // Line breaks carry no meaning among the values; the index simply runs on. Text that is
        // not a number ends its own line but not the read.
        while (ReadLine(file, line))
            for (double v : Numbers(line, false))
            {
                g.StoreValue(index++, float(v));
                CountValue(progress);
            }
        return true;
    }
    }
}
