#pragma once
// The bin record layout of one layer of a layered grid: which of the twelve
// bin fields the layer stores and where each lies in the record; reads and
// writes fields, turns records into user values, merges and aggregates them.
//
// Fields: 0 Flags (byte), 1 Count (int32), 2 Sum, 3 SumSq, 4 Min, 5 Max
// (doubles), 6 MinPosX, 7 MaxPosX, 8 MinPosY, 9 MaxPosY, 10 Quality (bytes),
// 11 QualityKey (double).

#include "core/LittleEndian.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GridField
{
enum : int
{
    Flags = 0,
    Count = 1,
    Sum = 2,
    SumSq = 3,
    Min = 4,
    Max = 5,
    MinPosX = 6,
    MaxPosX = 7,
    MinPosY = 8,
    MaxPosY = 9,
    Quality = 10,
    QualityKey = 11,
};
}

/// Value types of GetValue: 0 mean, 1 Min, 2 Max, 3 Count, 4 SD at 95 %,
/// 7 QualityKey, 8 Quality.
namespace GridValue
{
enum : int
{
    Mean = 0,
    Deepest = 1,
    Shallowest = 2,
    Count = 3,
    Sd95 = 4,
    QualityKey = 7,
    Quality = 8,
};
}

class CKVEGridCodec
{
public:
    CKVEGridCodec();
    virtual ~CKVEGridCodec() = default;
    CKVEGridCodec(const CKVEGridCodec&) = default;
    CKVEGridCodec& operator=(const CKVEGridCodec&) = default;

    /// False for an index outside 0..11, leaving the default (empty) layout.
    bool SetLayout(const std::string& name, const std::vector<std::int32_t>& fields);
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    std::int32_t GetLayerValue() const { return m_value; }
    void SetLayerValue(std::int32_t value) { m_value = value; }
    std::int32_t GetRecordLength() const { return m_length; }
    bool Has(int field) const { return field >= 0 && field < 12 && m_fields[field].offset >= 0; }

    void Resize(int n) { Resize(n, 1); }
    void Resize(int cols, int rows);
    void Free();
    void ClearAll();
    void ClearRange(int start, int count);
    void ClearRun(int x, int y, int count);
    unsigned char* Buffer() { return m_buffer.empty() ? nullptr : m_buffer.data(); }
    const unsigned char* Buffer() const { return m_buffer.empty() ? nullptr : m_buffer.data(); }
    int Cols() const { return m_cols; }
    int Rows() const { return m_rows; }

    // The field reads are inline: walks over a grid's bins read them per bin.
    bool GetByte(const unsigned char* record, int field, std::uint8_t& out) const
    {
        out = Has(field) ? record[m_fields[field].offset] : 0;
        return Has(field);
    }
    bool GetInt32(const unsigned char* record, int field, std::int32_t& out) const
    {
        out = Has(field) ? Kve::GetLE<std::int32_t>(record, m_fields[field].offset) : 0;
        return Has(field);
    }
    bool GetRaw8(const unsigned char* record, int field, unsigned char out[8]) const;
    bool GetDouble(const unsigned char* record, int field, double& out) const
    {
        out = Has(field) ? Kve::GetLE<double>(record, m_fields[field].offset) : 0;
        return Has(field);
    }
    bool PutByte(unsigned char* record, int field, std::uint8_t v) const;
    bool PutInt32(unsigned char* record, int field, std::int32_t v) const;
    bool PutRaw8(unsigned char* record, int field, const unsigned char v[8]) const;
    bool PutDouble(unsigned char* record, int field, double v) const;

    bool GetOwnByte(int field, std::uint8_t& out) const;
    bool GetOwnDouble(int field, double& out) const;
    bool PutOwnByte(int field, std::uint8_t v);
    bool PutOwnInt32(int field, std::int32_t v);
    bool PutOwnDouble(int field, double v);

    double GetValue(const unsigned char* record, int type) const;
    void SetValue(unsigned char* record, int type, double x) const;

    bool HoldsData(const unsigned char* record) const;
    bool IsDerived(const unsigned char* record) const;
    bool IsMeasured(const unsigned char* record) const;
    /// Sum over Count (the sum itself where there is no count, 0 where there is no sum).
    double Mean(const unsigned char* record) const
    {
        double sum = 0;
        if (!GetDouble(record, GridField::Sum, sum))
            return 0;
        std::int32_t count = 0;
        if (!GetInt32(record, GridField::Count, count) || count == 0)
            return sum;
        return sum / count;
    }

    /// Merges `source`, child k of an n x n block, into the own record.
    void Merge(const unsigned char* source, int k, int n);
    /// One coarse bin from n x n fine records (record k: column k mod n, row k div n).
    void Aggregate(const unsigned char* children, int n);
    static void RemapPosition(int k, int n, std::uint8_t& px, std::uint8_t& py);
    void Convert(const CKVEGridCodec& source, int mask, double factor);
    void MergeFrom(const CKVEGridCodec& source, int mask, double factor);
    void Thin(int divisor);

private:
    struct Descriptor
    {
        std::int32_t kind;
        std::int32_t offset;
    };
    void ResetDescriptors();
    unsigned char* Own() { return m_buffer.data(); }
    const unsigned char* Own() const { return m_buffer.data(); }
    std::int32_t CountOr1(const unsigned char* record) const;
    double SampleSd(const unsigned char* record) const;
    void CopyPositions(unsigned char* dst, const unsigned char* src, int posX, int posY, int k,
                       int n) const;

    std::string m_name;
    std::int32_t m_value = 0;
    std::vector<unsigned char> m_buffer;
    std::int32_t m_length = 0;
    std::int32_t m_cols = 0, m_rows = 0;
    Descriptor m_fields[12];
};

/// The display name of a value type ("Mean", "Deepest", "Shallowest",
/// "Count", "SD(95%)", "Quality"), empty for any other.
std::string GetGridValueTypeName(int type);
