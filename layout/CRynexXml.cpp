/*
 * Ties a layout model to its XML document: clears both sides together, picks the output folder for
 * a layout kind and gathers the texts that record when and by which program a layout is saved. The
 * stamp is worked out afresh on each call from the clock, the program's version information and
 * the current header and project.
 */
#include "layout/CRynexXml.h"

#include "core/CFileVersion.h"
#include "core/CKVERegistry.h"
#include "core/ProductKeys.h"
#include "layout/CRynexXmlShared.h"
#include "layout/ItemCatalogue.h"
#include "layout/LayoutNotifier.h"
#include "layout/LayoutText.h"

#include <ctime>

#ifndef KVE_LAYOUT_VERSION
#define KVE_LAYOUT_VERSION "0.0.0"
#endif

using namespace LayoutXml;


CRynexXml::CRynexXml(const char*) {}

CRynexXml::~CRynexXml()
{
    CQMarkup::Reset();
    CRynex::Clear();
}

void CRynexXml::Clear()
{
    CQMarkup::Reset();
    CRynex::Clear();
    loadedPath_.clear(); // no longer what the file holds
}

std::array<std::string, CRynex::CreationTextCount> CRynexXml::GetWriteStamp() const
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // The date is in UTC, so near midnight it can differ from the local day. The year counts from
    // 1900 and the month from 0: 125 and 0 print as 2025-01.
    gmtime_r(&now, &utc);
    std::array<std::string, CreationTextCount> stamp;
    stamp[CreatedDate] = FormatText("%04d-%02d-%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    // Programs built without version information stamp the build's version.
    Kve::CFileVersion program;
    std::string productVersion = program.GetProductVersion();
    std::string fileVersion = program.GetFileVersion();
    if (productVersion.empty())
        productVersion = KVE_LAYOUT_VERSION;
    if (fileVersion.empty())
        fileVersion = KVE_LAYOUT_VERSION;
    stamp[CreatedProgramVersion] = FormatText("%s.%s", productVersion.c_str(), fileVersion.c_str());
    Kve::CKVERegistry provider(0, 0);
    // Without a release version the family version repeats the program version, which therefore
    // has to be filled in first.
    if (!Kve::GetProductReleaseVersion(provider, program.GetProductName(), productVersion,
                                       &stamp[CreatedFamilyVersion], false))
        stamp[CreatedFamilyVersion] = stamp[CreatedProgramVersion];
    stamp[CreatedDatabase] = FileNameOf(header.database);
    stamp[CreatedProject] = Project().GetProjectName();
    return stamp;
}

std::string CRynexXml::DefaultOutputFolder(int kind) const
{
    if (kind == LayoutKindLogFile || kind == LayoutKindDisplay)
        return Project().GetFolder(LayoutProject::kLogFilesFolder);
    if (kind == LayoutKindExport)
        return Project().GetFolder(LayoutProject::kExportFolder);
    return {};
}

