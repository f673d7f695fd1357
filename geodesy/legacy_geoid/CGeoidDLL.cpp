#include "geodesy/legacy_geoid/CGeoidDLL.h"

#include <dlfcn.h>

#include <filesystem>

CGeoidDLL::CGeoidDLL(const char* library, const char* entry)
    : CGeoidData(library), entryName(entry ? entry : "")
{
}

CGeoidDLL::CGeoidDLL(const char* library, const char* entry, const CGeoidData& source)
    : CGeoidData(library), entryName(entry ? entry : "")
{
    CopyLayout(source, 5, false);
}

CGeoidDLL::~CGeoidDLL() { Free(); }

bool CGeoidDLL::LoadLibrary()
{
    Free();
    if (name.empty() || !std::filesystem::path(name).is_absolute())
        return false;
    m_module = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_module || entryName.empty())
        return false;
    m_entry = reinterpret_cast<GeoidHeightEntry>(::dlsym(m_module, entryName.c_str()));
    return m_entry != nullptr;
}

void CGeoidDLL::Free()
{
    if (m_module)
        ::dlclose(m_module);
    m_module = nullptr;
    m_entry = nullptr;
}

void* CGeoidDLL::Resolve(const char* symbol) const
{
    if (!m_module || !symbol || !*symbol)
        return nullptr;
    return ::dlsym(m_module, symbol);
}

double CGeoidDLL::GetHeight(double first, double second, double height) const
{
    if (!m_entry)
        return kNoHeight;
    return Scaled(m_entry(first, second, 0.0), height);
}
