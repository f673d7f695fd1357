#pragma once
// A data source read from (or written to) one file: the plain file source,
// and the base of the grid source. Share modes are advisory locks: reading
// and creating lock the file exclusively, loading lets others read.

#include "geodesy/legacy_geoid/CGeoidData.h"

#include <cstdio>

class CGeoidFile : public CGeoidData
{
public:
    explicit CGeoidFile(const char* name);
    /// Copies scale, offset, noData and the format, axis, storage order,
    /// value type and byte order of `source`.
    CGeoidFile(const char* name, const CGeoidData& source);
    ~CGeoidFile() override;

    bool Open(int typeFlags) override;
    bool Create(int typeFlags) override;
    bool Load(int typeFlags) override;
    void Abort() override;
    void Close() override;
    bool IsOpen() const override { return m_file != nullptr; }

    /// The open file (null when closed).
    std::FILE* File() const { return m_file; }
    /// The file's size in bytes; -1 when closed.
    std::int64_t FileSize() const;

protected:
    /// Builds a source with the full layout and limits of `other`.
    CGeoidFile(const char* name, const CGeoidData& other, bool limits);

private:
    bool OpenWith(const char* mode, int lock);

    std::FILE* m_file = nullptr;
};

/// The source of the potential coefficient methods; it computes nothing.
class CGeoidCoef : public CGeoidFile
{
public:
    using CGeoidFile::CGeoidFile;
};
