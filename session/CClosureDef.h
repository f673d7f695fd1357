#pragma once
// When closure applies during a survey: always, or between a start and a
// stop fix number. A record of the session file and a level "ClsDef" of the
// caller's settings.
//
// Record: int32 version 1 | int32 StartClsFix | int32 StopClsFix | uint32 Flags

#include "core/CObject.h"

#include <cstdint>
#include <string>

namespace Kve
{
class CKVERegistry;
}

class CClosureDef : public CObject
{
public:
    static constexpr std::uint32_t FlagAlwaysActive = 0x1;
    static constexpr std::uint32_t FlagUseFixCriteria = 0x2;
    static constexpr std::uint32_t FlagUseStart = 0x4;
    static constexpr std::uint32_t FlagUseStop = 0x8;

    /// What `GetClosureInfo` reports.
    struct sClosureInfo
    {
        std::int32_t AlwaysActive;
        std::int32_t UseStart;
        std::int32_t StartFix;
        std::int32_t UseStop;
        std::int32_t StopFix;
    };

    CClosureDef() { SetDefaults(); }

    void SetDefaults();
    /// Another version than 1 raises CArchiveException badSchema; nothing is caught here.
    void Serialize(CArchive& archive) override;
    void CopyFrom(const CClosureDef& other);
    int Differs(const CClosureDef& other) const;

    int LoadFromRegistry(Kve::CKVERegistry& caller);
    void SaveToRegistry(Kve::CKVERegistry& caller) const;

    void GetClosureInfo(sClosureInfo& info) const;
    /// 0 disabled, 1 always active, 2 by fix numbers.
    void SetMode(int mode);
    void SetAlwaysActive(bool on);
    void SetUseFixCriteria(bool on);
    /// -1: the mode the flags give.
    std::string GetModeName(int mode = -1) const;

    std::int32_t Version;
    std::int32_t StartClsFix;
    std::int32_t StopClsFix;
    std::uint32_t Flags;
};
