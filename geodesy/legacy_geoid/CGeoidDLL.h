#pragma once
// The data source of a user geoid library: a shared library the user
// supplies, with a height entry of three doubles (first coordinate, second
// coordinate, 0.0) returning the height or -999, and an optional extents
// entry of six double pointers (minimum, maximum and spacing of the first
// axis, then of the second).
//
// Only a library at an absolute path is loaded (the path the geoid file
// search found); a bare name is never handed to the system's library
// search, so no library from an unexpected folder is run.

#include "geodesy/legacy_geoid/CGeoidData.h"

using GeoidHeightEntry = double (*)(double, double, double);
using GeoidExtentsEntry = void (*)(double*, double*, double*, double*, double*, double*);

class CGeoidDLL : public CGeoidData
{
public:
    CGeoidDLL(const char* library, const char* entry);
    /// Copies scale, offset, noData and the first five layout integers.
    CGeoidDLL(const char* library, const char* entry, const CGeoidData& source);
    ~CGeoidDLL() override;

    bool Open(int) override { return LoadLibrary(); }
    bool Create(int) override { return LoadLibrary(); }
    bool Load(int) override { return LoadLibrary(); }
    void Abort() override { Free(); }
    void Close() override { Free(); }
    bool IsOpen() const override { return m_module && m_entry; }
    bool IsLoaded() const { return m_module != nullptr; }

    /// Loads the library and resolves the height entry; a failed resolution
    /// leaves the library loaded until `Free`.
    bool LoadLibrary();
    void Free();
    /// The named entry of the loaded library; null when missing.
    void* Resolve(const char* symbol) const;
    /// offset + scale·value − height of the entry's value; -999 passes.
    double GetHeight(double first, double second, double height) const;

    std::string entryName;

private:
    void* m_module = nullptr;
    GeoidHeightEntry m_entry = nullptr;
};
