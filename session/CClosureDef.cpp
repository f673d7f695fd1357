#include "session/CClosureDef.h"

#include "core/CArchive.h"
#include "session/SettingsSection.h"

namespace
{
constexpr const char* kSection = "ClsDef";
}

void CClosureDef::SetDefaults()
{
    Version = 1;
    StartClsFix = 100;
    StopClsFix = 250;
    Flags = 0;
}

void CClosureDef::Serialize(CArchive& archive)
{
    if (archive.IsStoring())
    {
        Version = 1;
        archive << Version << StartClsFix << StopClsFix << Flags;
        return;
    }
    SetDefaults();
    std::int32_t version = 0;
    archive >> version;
    if (version != 1)
        throw CArchiveException(CArchiveException::badSchema,
                                "File " + archive.GetFileName() + ": (CClosureDef class)");
    archive >> StartClsFix >> StopClsFix >> Flags;
}

void CClosureDef::CopyFrom(const CClosureDef& other)
{
    if (&other == this)
        return;
    Version = other.Version;
    StartClsFix = other.StartClsFix;
    StopClsFix = other.StopClsFix;
    Flags = other.Flags;
}

int CClosureDef::Differs(const CClosureDef& other) const
{
    if (&other == this)
        return 0;
    return Version != other.Version || StartClsFix != other.StartClsFix || StopClsFix != other.StopClsFix ||
                   Flags != other.Flags
               ? 1
               : 0;
}

int CClosureDef::LoadFromRegistry(Kve::CKVERegistry& caller)
{
    SetDefaults();
    Kve::CKVERegistry reg = Kve::OpenSettingsSection(caller, kSection);
    Kve::ReadInt32Value(reg, "StartClsFix", StartClsFix);
    Kve::ReadInt32Value(reg, "StopClsFix", StopClsFix);
    Kve::ReadUInt32Value(reg, "Flags", Flags);
    // The mode is chosen anew in each run; only the fix criteria persist.
    Flags &= ~(FlagAlwaysActive | FlagUseFixCriteria);
    return 1;
}

void CClosureDef::SaveToRegistry(Kve::CKVERegistry& caller) const
{
    Kve::DeleteSettingsSection(caller, kSection);
    Kve::CKVERegistry reg = Kve::OpenSettingsSection(caller, kSection);
    Kve::WriteDwordValue(reg, "StartClsFix", StartClsFix);
    Kve::WriteDwordValue(reg, "StopClsFix", StopClsFix);
    Kve::WriteDwordValue(reg, "Flags", static_cast<std::int32_t>(Flags));
}

void CClosureDef::GetClosureInfo(sClosureInfo& info) const
{
    const bool byFix = (Flags & FlagUseFixCriteria) != 0;
    info.AlwaysActive = (Flags & FlagAlwaysActive) ? 1 : 0;
    info.UseStart = byFix && (Flags & FlagUseStart) ? 1 : 0;
    info.StartFix = StartClsFix;
    info.UseStop = byFix && (Flags & FlagUseStop) ? 1 : 0;
    info.StopFix = StopClsFix;
}

void CClosureDef::SetMode(int mode)
{
    if (mode == 0)
        Flags &= ~(FlagAlwaysActive | FlagUseFixCriteria);
    else if (mode == 1)
        Flags = (Flags | FlagAlwaysActive) & ~FlagUseFixCriteria;
    else if (mode == 2)
        Flags = (Flags | FlagUseFixCriteria) & ~FlagAlwaysActive;
}

void CClosureDef::SetAlwaysActive(bool on)
{
    if (on)
        Flags = (Flags | FlagAlwaysActive) & ~FlagUseFixCriteria;
    else
        Flags &= ~FlagAlwaysActive;
}

void CClosureDef::SetUseFixCriteria(bool on)
{
    if (on)
        Flags = (Flags | FlagUseFixCriteria) & ~FlagAlwaysActive;
    else
        Flags &= ~FlagUseFixCriteria;
}

std::string CClosureDef::GetModeName(int mode) const
{
    if (mode == -1)
        mode = (Flags & FlagAlwaysActive) ? 1 : (Flags & FlagUseFixCriteria) ? 2 : 0;
    switch (mode)
    {
    case 0: return "Disabled";
    case 1: return "Always active";
    case 2: return "Use fixnumber criteria";
    default: return {};
    }
}
