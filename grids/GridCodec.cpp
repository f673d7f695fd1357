/*
 * Reads, writes and combines bin records whose fields are packed in an order chosen at run time.
 * SetLayout gives each field its offset and must come before Resize, which sizes the buffer by the
 * record length. The combining methods work on the codec's own record, taking in either records of
 * the same layout or the record of another codec. A field the layout lacks reads as zero and is
 * skipped when written, so most code need not ask first. Bit 1 of the flags marks a record with
 * data, and bits 4 and 8 mark that data as derived rather than measured.
 */
#include "grids/GridCodec.h"

#include "core/LittleEndian.h"

#include <cmath>
#include <algorithm>
#include <cstring>

using Kve::GetLE;
using Kve::PutLE;
using namespace GridField;

namespace
{
// The kind of each of the twelve fields, used as an index into kWidth: 0 is one byte, 1 is four
// bytes and 2 is eight.
constexpr std::int32_t kDefaultKinds[12] = {0, 1, 2, 2, 2, 2, 0, 0, 0, 0, 0, 2};
constexpr int kWidth[3] = {1, 4, 8};
// The one-dimensional 95 % factor of the statistics library.
constexpr double kFactor95 = 1.959963984535437;
// The position given to a value whose place within the bin is not known; it is the step just below
// the middle of 0..255.
constexpr std::uint8_t kCentre = 127;
} // namespace

CKVEGridCodec::CKVEGridCodec() { ResetDescriptors(); }

// An offset of -1 marks a field that the layout does not hold.
void CKVEGridCodec::ResetDescriptors()
{
    for (int i = 0; i < 12; ++i)
        m_fields[i] = {kDefaultKinds[i], -1};
}

// Packs the fields in the order given, without padding: the list 0, 1, 2 gives offsets 0, 1 and 5
// and a length of 13.
bool CKVEGridCodec::SetLayout(const std::string& name, const std::vector<std::int32_t>& fields)
{
    m_name = name;
    ResetDescriptors();
    m_length = 0;
    for (std::int32_t index : fields)
    {
        // One bad index discards the whole layout, leaving no fields and a length of 0; the new
        // name stays.
        if (index < 0 || index > 11)
        {
            ResetDescriptors();
            m_length = 0;
            return false;
        }
        m_fields[index].offset = m_length;
        m_length += kWidth[m_fields[index].kind];
    }
    return true;
}

// An unchanged size keeps the buffer with its contents. Any other size starts from zeroed records,
// which hold no data, and a size of zero or less leaves the buffer empty.
void CKVEGridCodec::Resize(int cols, int rows)
{
    if (cols == m_cols && rows == m_rows && !m_buffer.empty())
        return;
    m_buffer.clear();
    m_cols = m_rows = 0;
    if (cols > 0 && rows > 0)
    {
        m_buffer.resize(static_cast<std::size_t>(cols) * rows * m_length);
        m_cols = cols;
        m_rows = rows;
    }
}

// clear alone would keep the memory allocated, so shrink_to_fit asks for its release.
void CKVEGridCodec::Free()
{
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_cols = m_rows = 0;
}

// Zeroing also clears the flags, so the records count as holding no data; the dimensions stay.
void CKVEGridCodec::ClearAll() { std::fill(m_buffer.begin(), m_buffer.end(), 0); }

// Start and count are in records, not bytes. A range that does not fit is ignored as a whole: of
// 10 records, start 8 with count 3 clears nothing.
void CKVEGridCodec::ClearRange(int start, int count)
{
    const int total = m_cols * m_rows;
    if (start >= 0 && count >= 0 && start < total && start + count <= total)
        std::memset(m_buffer.data() + static_cast<std::size_t>(start) * m_length, 0,
                    static_cast<std::size_t>(count) * m_length);
}

// The records lie row by row and the run is not cut at the end of its row: with 5 columns, 4
// records from x = 3 reach into the next row.
void CKVEGridCodec::ClearRun(int x, int y, int count)
{
    if (x >= 0 && x < m_cols && y >= 0 && y < m_rows)
        ClearRange(x + y * m_cols, count);
}

// Copies eight bytes whatever the field's kind, so it suits only the eight-byte fields. `out` is
// zero when the field is absent.
bool CKVEGridCodec::GetRaw8(const unsigned char* record, int field, unsigned char out[8]) const
{
    std::memset(out, 0, 8);
    if (!Has(field))
        return false;
    std::memcpy(out, record + m_fields[field].offset, 8);
    return true;
}

// Like the other Put methods it writes nothing and returns false for an absent field, which lets
// callers write a full set of fields to any layout.
bool CKVEGridCodec::PutByte(unsigned char* record, int field, std::uint8_t v) const
{
    if (!Has(field))
        return false;
    record[m_fields[field].offset] = v;
    return true;
}

bool CKVEGridCodec::PutInt32(unsigned char* record, int field, std::int32_t v) const
{
    if (!Has(field))
        return false;
    PutLE(record, m_fields[field].offset, v);
    return true;
}

bool CKVEGridCodec::PutRaw8(unsigned char* record, int field, const unsigned char v[8]) const
{
    if (!Has(field))
        return false;
    std::memcpy(record + m_fields[field].offset, v, 8);
    return true;
}

bool CKVEGridCodec::PutDouble(unsigned char* record, int field, double v) const
{
    if (!Has(field))
        return false;
    PutLE(record, m_fields[field].offset, v);
    return true;
}

// The buffer is tested first, as there is no record of its own to read while it is empty.
bool CKVEGridCodec::GetOwnByte(int field, std::uint8_t& out) const
{
    out = 0;
    return !m_buffer.empty() && GetByte(Own(), field, out);
}

bool CKVEGridCodec::GetOwnDouble(int field, double& out) const
{
    out = 0;
    return !m_buffer.empty() && GetDouble(Own(), field, out);
}

bool CKVEGridCodec::PutOwnByte(int field, std::uint8_t v)
{
    return !m_buffer.empty() && PutByte(Own(), field, v);
}

bool CKVEGridCodec::PutOwnInt32(int field, std::int32_t v)
{
    return !m_buffer.empty() && PutInt32(Own(), field, v);
}

bool CKVEGridCodec::PutOwnDouble(int field, double v)
{
    return !m_buffer.empty() && PutDouble(Own(), field, v);
}

// A layout without flags never holds data by this test, so Merge and Thin do nothing with it.
bool CKVEGridCodec::HoldsData(const unsigned char* record) const
{
    std::uint8_t flags = 0;
    return GetByte(record, Flags, flags) && (flags & 1);
}

// Flags 5 or 9 are derived and flags 1 are measured. A record without data is neither, so
// IsDerived and IsMeasured are never both true.
bool CKVEGridCodec::IsDerived(const unsigned char* record) const
{
    std::uint8_t flags = 0;
    GetByte(record, Flags, flags);
    return HoldsData(record) && (flags & 12) != 0;
}

bool CKVEGridCodec::IsMeasured(const unsigned char* record) const
{
    std::uint8_t flags = 0;
    GetByte(record, Flags, flags);
    return HoldsData(record) && (flags & 12) == 0;
}

// A missing or zero count stands for a single value, which also keeps callers from weighting by
// zero.
std::int32_t CKVEGridCodec::CountOr1(const unsigned char* record) const
{
    std::int32_t count = 0;
    GetInt32(record, Count, count);
    return count == 0 ? 1 : count;
}

// Works from the running sums, with n - 1 as divisor. The values 1 and 3 give sum 4, squares 10
// and mean 2, so the variance is (10 - 2 * 4) / 1 = 2. Fewer than two values give 0.
double CKVEGridCodec::SampleSd(const unsigned char* record) const
{
    std::int32_t n = 0;
    GetInt32(record, Count, n);
    if (n < 2)
        return 0;
    double sum = 0, sumSq = 0;
    GetDouble(record, Sum, sum);
    GetDouble(record, SumSq, sumSq);
    const double mean = sum / n;
    const double v = (sumSq - n * mean * mean) / (n - 1);
    // For nearly equal values rounding can make the variance slightly negative, and a record
    // without SumSq makes it negative too; both give 0 instead of a NaN.
    return v > 0 ? std::sqrt(v) : 0;
}

double CKVEGridCodec::GetValue(const unsigned char* record, int type) const
{
    double d = 0;
    std::uint8_t b = 0;
    switch (type)
    {
    case GridValue::Mean: return Mean(record);
    // Values grow upwards, so the deepest is the minimum and the shallowest the maximum.
    case GridValue::Deepest: GetDouble(record, Min, d); return d;
    case GridValue::Shallowest: GetDouble(record, Max, d); return d;
    case GridValue::Count: return CountOr1(record);
    case GridValue::Sd95: return SampleSd(record) * kFactor95;
    case GridValue::QualityKey: GetDouble(record, QualityKey, d); return d;
    case GridValue::Quality: GetByte(record, Quality, b); return b;
    default: return 0;
    }
}

void CKVEGridCodec::SetValue(unsigned char* record, int type, double x) const
{
    switch (type)
    {
    // Setting the mean rewrites the record as one measured value: count 1, both extremes equal to
    // it at the bin's centre, and any derived bits dropped from the flags.
    case GridValue::Mean:
        PutInt32(record, Count, 1);
        PutDouble(record, Sum, x);
        PutDouble(record, SumSq, x * x);
        PutDouble(record, Min, x);
        PutDouble(record, Max, x);
        for (int f : {MinPosX, MaxPosX, MinPosY, MaxPosY})
            PutByte(record, f, kCentre);
        PutByte(record, Flags, 1);
        break;
    case GridValue::QualityKey: PutDouble(record, QualityKey, x); break;
    case GridValue::Quality:
        // Goes through a 64-bit integer because converting an out-of-range double straight to a
        // byte is undefined. 258.9 becomes 258 and then 2.
        PutByte(record, Quality,
                static_cast<std::uint8_t>(static_cast<std::int64_t>(std::trunc(x)) & 0xFF));
        break;
    default: break;
    }
}

// Turns a position within child bin k into one within the parent of n by n children, numbered row
// by row. With n = 2 and k = 1, the position 200, 200 becomes 100 + 128 = 228 and 100. For any n
// but 2 and 4 the positions stay as they are.
void CKVEGridCodec::RemapPosition(int k, int n, std::uint8_t& px, std::uint8_t& py)
{
    if ((n != 2 && n != 4) || k < 0 || k >= n * n)
        return;
    const double scale = n == 2 ? 0.5 : 0.25;
    const int step = 256 / n;
    px = static_cast<std::uint8_t>(static_cast<int>(px * scale) + step * (k % n));
    py = static_cast<std::uint8_t>(static_cast<int>(py * scale) + step * (k / n));
}

// A position missing in the source is taken as 0 and still shifted to the child's part of the
// parent.
void CKVEGridCodec::CopyPositions(unsigned char* dst, const unsigned char* src, int posX,
                                  int posY, int k, int n) const
{
    std::uint8_t px = 0, py = 0;
    GetByte(src, posX, px);
    GetByte(src, posY, py);
    RemapPosition(k, n, px, py);
    PutByte(dst, posX, px);
    PutByte(dst, posY, py);
}

// Adds one child of the same layout to the codec's own record. Measured data outranks derived
// data: it replaces derived data already there, and derived data is dropped once something
// measured is in.
void CKVEGridCodec::Merge(const unsigned char* s, int k, int n)
{
    unsigned char* d = Own();
    if (!HoldsData(s))
        return;
    const bool replace = !HoldsData(d) || (IsDerived(d) && IsMeasured(s));
    if (replace)
    {
        // The bytes can be copied whole because both records share the layout, but the positions
        // refer to the child's bin and must be remapped afterwards.
        std::memcpy(d, s, m_length);
        if (Has(Min))
            CopyPositions(d, s, MinPosX, MinPosY, k, n);
        if (Has(Max))
            CopyPositions(d, s, MaxPosX, MaxPosY, k, n);
        return;
    }
    if (IsMeasured(d) && IsDerived(s))
        return;

    std::int32_t ci = 0, si = 0;
    if (GetInt32(d, Count, ci) && GetInt32(s, Count, si))
        PutInt32(d, Count, ci + si);
    // The sums are added even in a layout without a count; Aggregate then divides Sum by the
    // number of children.
    for (int f : {Sum, SumSq})
    {
        double dv = 0, sv = 0;
        if (GetDouble(d, f, dv) && GetDouble(s, f, sv))
            PutDouble(d, f, dv + sv);
    }
    double dMin = 0, sMin = 0;
    // On a tie the extreme and position of the child merged first are kept.
    if (GetDouble(d, Min, dMin) && GetDouble(s, Min, sMin) && sMin < dMin)
    {
        PutDouble(d, Min, sMin);
        CopyPositions(d, s, MinPosX, MinPosY, k, n);
    }
    double dMax = 0, sMax = 0;
    if (GetDouble(d, Max, dMax) && GetDouble(s, Max, sMax) && sMax > dMax)
    {
        PutDouble(d, Max, sMax);
        CopyPositions(d, s, MaxPosX, MaxPosY, k, n);
    }
    std::uint8_t sq = 0;
    GetByte(s, Quality, sq);
    double dKey = 0, sKey = 0;
    if (GetDouble(d, QualityKey, dKey) && GetDouble(s, QualityKey, sKey))
    {
        // The quality travels with its key, so the child with the largest key decides both.
        if (sKey > dKey)
        {
            PutDouble(d, QualityKey, sKey);
            PutByte(d, Quality, sq);
        }
    }
    else if (!Has(QualityKey))
    {
        // With no key to compare, the quality of the last child merged stands.
        PutByte(d, Quality, sq);
    }
}

// Expects n * n records one after another, in the order RemapPosition numbers them.
void CKVEGridCodec::Aggregate(const unsigned char* children, int n)
{
    if (m_buffer.empty())
        return;
    // On a cleared record the first child with data is copied instead of added.
    ClearAll();
    int measured = 0, derived = 0;
    for (int k = 0; k < n * n; ++k)
    {
        const unsigned char* child = children + static_cast<std::size_t>(k) * m_length;
        Merge(child, k, n);
        measured += IsMeasured(child);
        derived += IsDerived(child);
    }
    if (Has(Count))
        return;
    // Without a count, Sum holds a value: the children's values are averaged.
    double sum = 0;
    if (!GetDouble(Own(), Sum, sum))
        return;
    // If any child was measured, the derived ones have left no trace in Sum and must not be
    // counted. Measured 10 and 14 beside a derived 50 give 24 / 2 = 12.
    if (measured > 1)
        PutDouble(Own(), Sum, sum / measured);
    else if (measured == 0 && derived > 1)
        PutDouble(Own(), Sum, sum / derived);
}

// Writes the record of another codec, whose layout may differ, into this one field by field. Each
// bit of `mask` selects a group of fields; those not selected keep what they had.
void CKVEGridCodec::Convert(const CKVEGridCodec& c, int mask, double factor)
{
    if (m_buffer.empty() || c.m_buffer.empty())
        return;
    const unsigned char* cr = c.Own();
    unsigned char* d = Own();
    // A source without data empties this record, whereas MergeFrom leaves it alone in that case.
    if (!c.Has(Flags) || !c.HoldsData(cr))
    {
        ClearAll();
        return;
    }
    const std::int32_t n = c.CountOr1(cr);
    const double m = c.Mean(cr) * factor;
    if (mask & 1)
    {
        std::uint8_t flags = 0;
        c.GetByte(cr, Flags, flags);
        PutByte(d, Flags, flags);
    }
    if (mask & 2)
    {
        // With a count, Sum is a total, n times the mean; without one it holds the mean itself.
        if (Has(Count))
        {
            PutDouble(d, Sum, n * m);
            PutInt32(d, Count, n);
        }
        else
        {
            PutDouble(d, Sum, m);
        }
    }
    if (mask & 4)
    {
        double sq = 0;
        // Without a sum of squares the source is treated as n equal values: n = 3 and m = 2 give
        // 12, and so no spread.
        PutDouble(d, SumSq, c.GetDouble(cr, SumSq, sq) ? sq : m * m * n);
    }
    // A source that lacks the extreme supplies its mean instead, placed at the centre.
    auto extreme = [&](int field, int posX, int posY) {
        double v = 0;
        if (c.GetDouble(cr, field, v))
        {
            std::uint8_t px = 0, py = 0;
            c.GetByte(cr, posX, px);
            c.GetByte(cr, posY, py);
            PutDouble(d, field, v);
            PutByte(d, posX, px);
            PutByte(d, posY, py);
        }
        else
        {
            PutDouble(d, field, m);
            PutByte(d, posX, kCentre);
            PutByte(d, posY, kCentre);
        }
    };
    if (mask & 8)
        extreme(Min, MinPosX, MinPosY);
    if (mask & 16)
        extreme(Max, MaxPosX, MaxPosY);
    if (mask & 32)
    {
        std::uint8_t q = 0;
        c.GetByte(cr, Quality, q);
        PutByte(d, Quality, q);
    }
    if (mask & 64)
    {
        double key = 0;
        c.GetDouble(cr, QualityKey, key);
        PutDouble(d, QualityKey, key);
    }
}

void CKVEGridCodec::MergeFrom(const CKVEGridCodec& c, int mask, double factor)
{
    if (m_buffer.empty() || c.m_buffer.empty())
        return;
    const unsigned char* cr = c.Own();
    unsigned char* d = Own();
    if (!c.Has(Flags) || !c.HoldsData(cr))
        return;
    // A record that is empty or derived has nothing to keep against the new data, so it is
    // overwritten rather than merged.
    if (!IsMeasured(d))
    {
        Convert(c, mask, factor);
        return;
    }
    const double mD = Mean(d) * factor, mC = c.Mean(cr) * factor;
    const std::int32_t nC = c.CountOr1(cr);
    if (mask & 2)
    {
        if (!Has(Count))
        {
            // Without counts both sides weigh the same, so the order of several merges matters:
            // 10, 20 and then 40 give 15 and then 27.5.
            PutDouble(d, Sum, (mD + mC) * 0.5);
        }
        else
        {
            const std::int32_t nD = CountOr1(d);
            // Weighted by count: with a factor of 1, two values of mean 10 and three of mean 20
            // give sum 80 and count 5, a mean of 16.
            PutDouble(d, Sum, nD * mD + nC * mC);
            PutInt32(d, Count, nD + nC);
        }
    }
    if ((mask & 4) && Has(SumSq))
    {
        double dSq = 0, cSq = 0;
        GetDouble(d, SumSq, dSq);
        PutDouble(d, SumSq, dSq + (c.GetDouble(cr, SumSq, cSq) ? cSq : mC * mC * nC));
    }
    // One routine serves both extremes, with `lower` choosing the comparison; on a tie this record
    // keeps its own value and position.
    auto extreme = [&](int field, int posX, int posY, bool lower) {
        double dv = 0;
        if (!GetDouble(d, field, dv))
            return;
        double cv = 0;
        if (c.GetDouble(cr, field, cv))
        {
            if (lower ? cv < dv : cv > dv)
            {
                std::uint8_t px = 0, py = 0;
                c.GetByte(cr, posX, px);
                c.GetByte(cr, posY, py);
                PutDouble(d, field, cv);
                PutByte(d, posX, px);
                PutByte(d, posY, py);
            }
        }
        else if (lower ? mC < dv : mC > dv)
        {
            PutDouble(d, field, mC);
            PutByte(d, posX, kCentre);
            PutByte(d, posY, kCentre);
        }
    };
    if (mask & 8)
        extreme(Min, MinPosX, MinPosY, true);
    if (mask & 16)
        extreme(Max, MaxPosX, MaxPosY, false);
    // Taken over whenever the source has it; unlike in Merge, the keys are not compared.
    std::uint8_t q = 0;
    if ((mask & 32) && c.GetByte(cr, Quality, q))
        PutByte(d, Quality, q);
    double key = 0;
    if ((mask & 64) && c.GetDouble(cr, QualityKey, key))
        PutDouble(d, QualityKey, key);
}

// Lowers the count as if fewer values had been met, while the mean and the spread are kept.
void CKVEGridCodec::Thin(int divisor)
{
    if (m_buffer.empty() || !HoldsData(Own()))
        return;
    unsigned char* d = Own();
    // A divisor below 1 would divide by zero; it thins nothing.
    const std::int32_t n = CountOr1(d);
    // At least one value remains: 10 by 4 gives 2, and 3 by 4 gives 1 instead of 0.
    const std::int32_t thinned = std::max<std::int32_t>(1, n / std::max(1, divisor));
    // The mean and the deviation must be read before Sum and Count are overwritten, as both are
    // worked out from them.
    const double mean = Mean(d);
    const double s = SampleSd(d);
    if (Has(Count))
    {
        PutDouble(d, Sum, thinned * mean);
        PutInt32(d, Count, thinned);
    }
    // SampleSd solved for the sum of squares, so that it returns the same s for the smaller count.
    if (s > 0)
        PutDouble(d, SumSq, s * s * (thinned - 1) + thinned * mean * mean);
    // The former extremes are given up: both become the mean, at the centre of the bin.
    PutDouble(d, Min, mean);
    PutDouble(d, Max, mean);
    for (int f : {MinPosX, MaxPosX, MinPosY, MaxPosY})
        PutByte(d, f, kCentre);
}

// Types without a name here, QualityKey among them, give an empty string.
std::string GetGridValueTypeName(int type)
{
    switch (type)
    {
    case GridValue::Mean: return "Mean";
    case GridValue::Deepest: return "Deepest";
    case GridValue::Shallowest: return "Shallowest";
    case GridValue::Count: return "Count";
    case GridValue::Sd95: return "SD(95%)";
    case GridValue::Quality: return "Quality";
    default: return "";
    }
}
