/*
 * Works out which geoid and level model a height conversion needs, completes their ids, datums and
 * file names, and opens the model files. The free functions fill, copy and compare plain records,
 * while the class keeps one completed definition in m_def together with the models opened from it.
 * A set-up, a vertical record or loose numbers pass through a fill function into m_def, and
 * OpenModels then opens what the ids ask for. The Update functions compare first and go on to the
 * Set functions only on a difference. Models must be released before m_def is overwritten, because
 * it holds the pointers that own them.
 */
#include "geodesy/legacy_survey/CChartDatum.h"

#include "geodesy/legacy_geoid/CGeoidModel.h"
#include "geodesy/legacy_geoid/HeightModelChecks.h"
#include "geodesy/legacy_survey/SetupFromHeaderList.h"
#include "platform/UnitLibrary.h"
#include "session/CProjectSettings.h"

#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

namespace
{
// How many units of the unit library one metre makes. A definition stores the value it had when it
// was filled, so a later change of unit does not reach it by itself.
double UnitFactor() { return UnitLib::MetersToUnits(1.0); }

// Entry 1 is the mean water level definition, entry 0 the other. A null set-up gives null, which
// FillChartDefFromDatumDef answers with -999 without touching its target.
const sDatumDef* ChosenDef(const sDatumTrafoSetup* setup, bool meanWaterLevel)
{
    return setup ? &setup->verticalDefinitions[meanWaterLevel ? 1 : 0] : nullptr;
}

const sDatumDef* ChosenDef(const sVerticalDatumRecord* record, bool meanWaterLevel)
{
    if (!record)
        return nullptr;
    // Record 228 holds the set-up's definition at byte 16 and the one in
    // use at byte 592.
    return meanWaterLevel ? &record->definition : &record->setupDefinition;
}

void DeleteFileIfExists(const std::string& path)
{
    // The error_code overloads keep file system failures from throwing, which matters because the
    // destructor comes here through ReleaseModels. A file that cannot be removed simply stays.
    std::error_code ec;
    if (!path.empty() && std::filesystem::exists(path, ec))
        std::filesystem::remove(path, ec);
}
} // namespace

// --- record functions ----------------------------------------------------------

bool CopyModelFileName(char* field, const char* text)
{
    // The field must have 261 bytes. Clearing all of them and copying at most 260 guarantees a
    // terminator: a name of 300 characters is stored as its first 260. As the field is cleared
    // first, text must not point into it.
    std::memset(field, 0, 261);
    // A null text still leaves the field empty, not with its old name.
    if (!text)
        return false;
    std::strncpy(field, text, 260);
    return *text != '\0';
}

bool ModelFileNamesEqual(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

std::int32_t NormaliseHeightModelIds(std::int32_t& geoid, std::int32_t& level, double& offset)
{
    // Without a positive geoid id there is nothing for a level model or an offset to build on.
    // Geoid 0, level 1200, offset 0.3 becomes level 1000, offset 0.0, whereas geoid 5, level 40,
    // offset 0.3 only has its level raised to 1000.
    if (geoid > 0)
    {
        if (level <= 1000)
            level = 1000;
    }
    else
    {
        level = 1000;
        offset = 0.0;
    }
    return MakeHeightModelId(geoid, level);
}

// Both datum arguments are pure output, since each branch overwrites them. Level and offset are
// changed only when geoid is zero or negative.
std::int32_t CompleteHeightModelIds(std::int32_t& geoid, std::int32_t& geoidDatum,
                                    std::int32_t& level, std::int32_t& levelDatum, double& offset,
                                    std::int32_t reference)
{
    // Here geoid acts as a signed shift on the reference number. With geoid -50 and reference 2000
    // both datums become 1950, the level 1000 and the offset 0.0, and -50 itself is returned as
    // the combined id. With geoid 0 the datums are the absolute value of the reference.
    if (geoid <= 0)
    {
        // Both numbers come from a file: summed in 32-bit two's complement,
        // the lowest value (no positive counterpart) kept as it is.
        const auto sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(geoid) +
                                                   static_cast<std::uint32_t>(reference));
        geoidDatum = levelDatum = sum == std::numeric_limits<std::int32_t>::min() ? sum : std::abs(sum);
        level = 1000;
        offset = 0.0;
        return geoid;
    }
    // Geoid id 1 takes its datum from the reference, not from a model file. The level datum comes
    // from a file only for ids above 1000, because 1000 stands for no level model.
    if (geoid == 1)
    {
        geoidDatum = reference;
        levelDatum = level > 1000 ? GetModelFileDatum(level) : reference;
        return MakeHeightModelId(1, level);
    }
    geoidDatum = GetModelFileDatum(geoid);
    levelDatum = GetModelFileDatum(level);
    return MakeHeightModelId(geoid, level);
}

void MakeDatumDef(sDatumDef* def, std::int32_t datum, std::int32_t geoidDatum, std::int32_t geoid,
                  const char* geoidName, std::int32_t levelDatum, std::int32_t level,
                  const char* levelName, double offset, double accuracy)
{
    if (!def)
        return;
    // The first eight bytes are not cleared and keep what the caller had there, unless an
    // assignment below writes to them.
    std::memset(reinterpret_cast<char*>(def) + 8, 0, sizeof(sDatumDef) - 8);
    def->datumNumber = datum;
    def->geoidDatumNumber = geoidDatum;
    def->levelDatumNumber = levelDatum;
    std::int32_t g = GetGeoidModelId(geoid), l = GetLevelModelId(level);
    std::int32_t gd = geoidDatum, ld = levelDatum;
    // Completion works on local copies and may change the level, both datums and the offset, so
    // the values are stored only afterwards. With a geoid id of 0 an offset of 0.5 passed in is
    // stored as 0.0.
    CompleteHeightModelIds(g, gd, l, ld, offset, datum);
    def->geoidModelId = g;
    def->levelModelId = l;
    def->geoidDatumNumber = gd;
    def->levelDatumNumber = ld;
    def->fixedVerticalOffset = offset;
    // An accuracy of zero or less means not given and is replaced by the value for the completed
    // models. The lower limits turn a negative geoid id into 0 and a level id under 1000 into 1000
    // for that query.
    def->combinedAccuracy = accuracy > 0.0 ? accuracy : GetHeightModelsStDev(std::max(g, 0), std::max(l, 1000));
    const std::string gn = geoidName && *geoidName ? geoidName : GetModelFileName(g);
    // The fallback name belongs to the completed level id, but a name that was passed in is stored
    // even if completion set the level to 1000.
    const std::string ln = levelName && *levelName ? levelName : GetModelFileName(l);
    CopyModelFileName(def->geoidFileName, gn.c_str());
    CopyModelFileName(def->levelFileName, ln.c_str());
}

void MakeDatumDef(sDatumDef* def, std::int32_t datum, std::int32_t geoid, std::int32_t level,
                  double offset, double accuracy)
{
    MakeDatumDef(def, datum, datum, geoid, nullptr, datum, level, nullptr, offset, accuracy);
}

void MakeDatumDef(sDatumDef* def, std::int32_t datum, std::int32_t id, double offset,
                  double accuracy)
{
    MakeDatumDef(def, datum, GetGeoidModelId(id), GetLevelModelId(id), offset, accuracy);
}

bool CopyDatumDefParts(const sDatumDef* src, sDatumDef* dst, bool geoid, bool level, bool offset)
{
    if (!src || !dst)
        return false;
    // All three flags together copy the whole record, including datumNumber and combinedAccuracy.
    // Any smaller choice leaves those two in dst as they were.
    if (geoid && level && offset)
    {
        std::memcpy(dst, src, sizeof(sDatumDef));
        return true;
    }
    if (geoid)
    {
        dst->geoidDatumNumber = src->geoidDatumNumber;
        dst->geoidModelId = src->geoidModelId;
        std::memcpy(dst->geoidFileName, src->geoidFileName, sizeof dst->geoidFileName);
    }
    if (level)
    {
        dst->levelDatumNumber = src->levelDatumNumber;
        dst->levelModelId = src->levelModelId;
        std::memcpy(dst->levelFileName, src->levelFileName, sizeof dst->levelFileName);
    }
    if (offset)
        dst->fixedVerticalOffset = src->fixedVerticalOffset;
    return true;
}

bool DatumDefPartsEqual(const sDatumDef* a, const sDatumDef* b, bool geoid, bool level, bool offset)
{
    if (!a || !b)
        return false;
    // With all three flags the comparison is by bytes, so the datum number, the accuracy and even
    // bytes behind the end of a file name count. The partial comparison below looks only at the
    // chosen fields, and with no flag set two non-null records are equal.
    if (geoid && level && offset)
        return std::memcmp(a, b, sizeof(sDatumDef)) == 0;
    if (geoid && (a->geoidDatumNumber != b->geoidDatumNumber ||
                  a->geoidModelId != b->geoidModelId ||
                  !ModelFileNamesEqual(a->geoidFileName, b->geoidFileName)))
        return false;
    if (level && (a->levelDatumNumber != b->levelDatumNumber ||
                  a->levelModelId != b->levelModelId ||
                  !ModelFileNamesEqual(a->levelFileName, b->levelFileName)))
        return false;
    return !offset || a->fixedVerticalOffset == b->fixedVerticalOffset;
}

bool CopyChartDef(const sChartDatumDef* src, sChartDatumDef* dst, bool keepModels)
{
    if (!src || !dst)
        return false;
    *dst = *src;
    // The pointers own their models, so a copy that kept them would share them and only one side
    // could delete them. Either way the pointers dst held before are overwritten, so its models
    // must be released first.
    if (!keepModels)
        dst->geoidModel = dst->levelModel = nullptr;
    return true;
}

bool ChartDefsEqual(const sChartDatumDef* a, const sChartDatumDef* b, bool strict)
{
    if (!a || !b)
        return false;
    // Identical bytes settle the matter quickly. Different bytes do not, because padding,
    // leftovers behind a file name and the model pointers may differ between equal definitions.
    if (std::memcmp(a, b, sizeof(sChartDatumDef)) == 0)
        return true;
    // The kind fields are set when a model is opened. A definition that was filled but not opened
    // can therefore differ here from an opened one with the same ids.
    const bool geoid = a->geoidModelId == b->geoidModelId && a->geoidDatum == b->geoidDatum &&
                       a->geoidKind == b->geoidKind && a->geoidReserved == b->geoidReserved &&
                       a->offset == b->offset && a->unitFactor == b->unitFactor &&
                       ModelFileNamesEqual(a->geoidFileName, b->geoidFileName);
    const bool level = a->levelModelId == b->levelModelId && a->levelDatum == b->levelDatum &&
                       a->levelKind == b->levelKind && a->levelReserved == b->levelReserved &&
                       a->unitFactor == b->unitFactor &&
                       ModelFileNamesEqual(a->levelFileName, b->levelFileName);
    if (!geoid || !level || a->referenceDatum != b->referenceDatum ||
        a->heightModelId != b->heightModelId || a->offset != b->offset ||
        a->unitFactor != b->unitFactor)
        return false;
    // Only the strict form asks for the very same model objects. Two objects that each opened the
    // same files are equal without it.
    return !strict || (a->geoidModel == b->geoidModel && a->levelModel == b->levelModel);
}

// --- construction ----------------------------------------------------------------

CChartDatum::CChartDatum() { InitChartState(); }

// The definition is read from Setup(), the set-up the base class holds, and not from the argument.
CChartDatum::CChartDatum(const sDatumTrafoSetup* setup, int surveyIndex, int otherIndex)
    : CDatumTrafo(setup, surveyIndex, otherIndex)
{
    InitChartState();
    FillChartDefFromDatumDef(&m_def, ChosenDef(&Setup(), false));
    OpenModels();
}

CChartDatum::CChartDatum(CHdrList& header, const CSysDefList* systems, int surveyIndex,
                         int otherIndex, int reportLevel)
{
    InitChartState();
    LoadFromHeaderList(*this, header, systems, surveyIndex, otherIndex, reportLevel);
    // Loading may leave something in the chart part, so it is brought back to its empty state
    // before being filled from the loaded set-up. Releasing comes before InitChartDef, which would
    // wipe the model pointers.
    ReleaseModels();
    InitChartDef();
    FillChartDefFromDatumDef(&m_def, ChosenDef(&Setup(), false));
    OpenModels();
}

// Releasing also deletes the temporary model files marked in m_copyFlags.
CChartDatum::~CChartDatum() { ReleaseModels(); }

CChartDatum& CChartDatum::operator=(const CChartDatum& other)
{
    if (this == &other)
        return *this;
    ReleaseProjectSettings();
    CDatumTrafo::operator=(other);
    // Our old models go before the copy below, which sets both model pointers to null and would
    // lose them.
    ReleaseModels();
    InitChartDef();
    CopyChartDef(&other.m_def, &m_def, false);
    // Our own models, from our own temporary copies: the other object's
    // copies and copy flags stay with it.
    OpenModels();
    return *this;
}

bool CChartDatum::operator==(const CChartDatum& other) const
{
    if (this == &other)
        return true;
    return IsSameWorkingRecord(&other.Setup()) && SurveyIndex() == other.SurveyIndex() &&
           OtherIndex() == other.OtherIndex() && ChartDefsEqual(&other.m_def, &m_def, false);
}

// --- filling ------------------------------------------------------------------

std::int32_t CChartDatum::CompleteIds(sChartDatumDef* def) const
{
    // Completes def in place: the level, the offset and both datums can change along with the
    // combined id.
    def->heightModelId = CompleteHeightModelIds(def->geoidModelId, def->geoidDatum,
                                                def->levelModelId, def->levelDatum, def->offset,
                                                def->referenceDatum);
    return def->heightModelId;
}

void CChartDatum::ResolveDatums(sChartDatumDef* def) const
{
    def->referenceDatum = ResolveSide(def->referenceDatum);
    def->geoidDatum = ResolveSide(def->geoidDatum);
    def->levelDatum = ResolveSide(def->levelDatum);
}

std::int32_t CChartDatum::FillChartDefEx(sChartDatumDef* def, std::int32_t geoidSource,
                                         std::int32_t geoidDatum, const char* geoidName,
                                         std::int32_t levelSource, std::int32_t levelDatum,
                                         const char* levelName, double offset, double unitFactor,
                                         std::int32_t referenceDatum) const
{
    if (!def)
        return -999;
    def->referenceDatum = referenceDatum;
    def->heightModelId = geoidSource;
    def->geoidModelId = GetGeoidModelId(geoidSource);
    def->geoidDatum = geoidDatum;
    def->levelModelId = GetLevelModelId(levelSource);
    def->levelDatum = levelDatum;
    def->offset = offset;
    def->unitFactor = unitFactor;
    // The names are held in strings of their own because CopyModelFileName clears its field before
    // copying. A geoidName or levelName pointing into def would otherwise be read after it had
    // been wiped.
    const std::string gn = geoidName && *geoidName ? geoidName : GetModelFileName(def->geoidModelId);
    const std::string ln = levelName && *levelName ? levelName : GetModelFileName(def->levelModelId);
    CopyModelFileName(def->geoidFileName, gn.c_str());
    CopyModelFileName(def->levelFileName, ln.c_str());
    // Completion needs the reference number as given and writes both model datums anew. Resolving
    // must follow, or those new numbers would stay unresolved and the Matches functions, which
    // resolve their arguments, would not find them equal.
    const std::int32_t id = CompleteIds(def);
    ResolveDatums(def);
    return id;
}

std::int32_t CChartDatum::FillChartDef(sChartDatumDef* def, std::int32_t id, std::int32_t datum,
                                       double offset) const
{
    return FillChartDefEx(def, id, datum, nullptr, id, datum, nullptr, offset, UnitFactor(),
                          datum);
}

std::int32_t CChartDatum::FillChartDefModels(sChartDatumDef* def, std::int32_t geoid,
                                             std::int32_t level, std::int32_t datum,
                                             double offset, double unitFactor) const
{
    return FillChartDefEx(def, geoid, datum, nullptr, level, datum, nullptr, offset, unitFactor,
                          datum);
}

std::int32_t CChartDatum::FillChartDefFromDatumDef(sChartDatumDef* def, const sDatumDef* src) const
{
    if (!def || !src)
        return -999;
    def->referenceDatum = src->datumNumber;
    def->geoidDatum = src->geoidDatumNumber;
    def->geoidModelId = src->geoidModelId;
    def->levelDatum = src->levelDatumNumber;
    def->levelModelId = src->levelModelId;
    def->offset = src->fixedVerticalOffset;
    def->unitFactor = UnitFactor();
    // The length is limited to 261 because a name that fills its field need not have a terminator.
    // An empty field gets the name that belongs to the id.
    const std::string gn = src->geoidFileName[0] ? std::string(src->geoidFileName, strnlen(src->geoidFileName, 261))
                                                 : GetModelFileName(def->geoidModelId);
    const std::string ln = src->levelFileName[0] ? std::string(src->levelFileName, strnlen(src->levelFileName, 261))
                                                 : GetModelFileName(def->levelModelId);
    CopyModelFileName(def->geoidFileName, gn.c_str());
    CopyModelFileName(def->levelFileName, ln.c_str());
    const std::int32_t id = CompleteIds(def);
    ResolveDatums(def);
    return id;
}

// --- set-up and update ------------------------------------------------------------

std::int32_t CChartDatum::SetChartDef(const sChartDatumDef* def, bool release)
{
    if (!def)
        return -999;
    // The release has to come first: the copy sets both model pointers to null, after which
    // ReleaseModels could no longer find the models.
    if (release)
        ResetChartDef(true);
    CopyChartDef(def, &m_def, false);
    return OpenModels();
}

// FillChartDefEx leaves the model pointers alone and OpenModels keeps a model that is already
// open. New ids therefore lead to new models only with release set, or when no model is open.
std::int32_t CChartDatum::SetHeightModel(std::int32_t id, double offset, std::int32_t datum,
                                         bool release)
{
    if (release)
        ResetChartDef(true);
    FillChartDefEx(&m_def, id, datum, nullptr, id, datum, nullptr, offset, UnitFactor(), datum);
    return OpenModels();
}

std::int32_t CChartDatum::SetHeightModels(std::int32_t geoid, std::int32_t level, double offset,
                                          double unitFactor, std::int32_t datum, bool release)
{
    if (release)
        ResetChartDef(true);
    FillChartDefEx(&m_def, geoid, datum, nullptr, level, datum, nullptr, offset, unitFactor, datum);
    return OpenModels();
}

std::int32_t CChartDatum::SetVerticalModel(std::int32_t geoid, std::int32_t geoidDatum,
                                           const char* geoidName, std::int32_t level,
                                           std::int32_t levelDatum, const char* levelName,
                                           double offset, double unitFactor,
                                           std::int32_t referenceDatum, bool release)
{
    if (release)
        ResetChartDef(true);
    FillChartDefEx(&m_def, geoid, geoidDatum, geoidName, level, levelDatum, levelName, offset,
                   unitFactor, referenceDatum);
    return OpenModels();
}

std::int32_t CChartDatum::SetFromDatumDef(const sDatumDef* def, bool release)
{
    // The reset happens even for a null def. With release set, a null def thus leaves the empty
    // definition, geoid 0 and level 1000, which opens nothing and returns 0.
    if (release)
        ResetChartDef(true);
    if (def)
        FillChartDefFromDatumDef(&m_def, def);
    return OpenModels();
}

std::int32_t CChartDatum::SetFromSetup(const sDatumTrafoSetup* setup, bool meanWaterLevel,
                                       bool release)
{
    return SetFromDatumDef(ChosenDef(setup, meanWaterLevel), release);
}

std::int32_t CChartDatum::SetFromVerticalRecord(const sVerticalDatumRecord* record,
                                                bool meanWaterLevel, bool release)
{
    // Unlike SetFromSetup, a null record stops here before anything is released, so the current
    // models stay open.
    if (!record)
        return -999;
    return SetFromDatumDef(ChosenDef(record, meanWaterLevel), release);
}

std::int32_t CChartDatum::UpdateChartDef(const sChartDatumDef* def)
{
    if (!def)
        return -999;
    // Equal definitions keep the open models, which saves closing and reading the files again. The
    // comparison is not strict, so the model pointers in def do not matter.
    if (ChartDefsEqual(&m_def, def, false))
        return m_def.heightModelId;
    return SetChartDef(def, true);
}

std::int32_t CChartDatum::UpdateHeightModel(std::int32_t id, double offset, std::int32_t datum)
{
    if (MatchesHeightModel(&m_def, id, offset, datum))
        return m_def.heightModelId;
    return SetHeightModel(id, offset, datum, true);
}

std::int32_t CChartDatum::UpdateHeightModels(std::int32_t geoid, std::int32_t level, double offset,
                                             double unitFactor, std::int32_t datum)
{
    if (MatchesHeightModels(&m_def, geoid, level, offset, unitFactor, datum))
        return m_def.heightModelId;
    return SetHeightModels(geoid, level, offset, unitFactor, datum, true);
}

std::int32_t CChartDatum::UpdateVerticalModel(std::int32_t geoid, std::int32_t geoidDatum,
                                              const char* geoidName, std::int32_t level,
                                              std::int32_t levelDatum, const char* levelName,
                                              double offset, double unitFactor,
                                              std::int32_t referenceDatum)
{
    if (MatchesVerticalModel(&m_def, geoid, geoidDatum, geoidName, level, levelDatum, levelName,
                             offset, unitFactor, referenceDatum))
        return m_def.heightModelId;
    return SetVerticalModel(geoid, geoidDatum, geoidName, level, levelDatum, levelName, offset,
                            unitFactor, referenceDatum, true);
}

std::int32_t CChartDatum::UpdateFromDatumDef(const sDatumDef* def)
{
    if (!def)
        return -999;
    if (MatchesDatumDef(&m_def, def))
        return m_def.heightModelId;
    return SetFromDatumDef(def, true);
}

std::int32_t CChartDatum::UpdateFromSetup(const sDatumTrafoSetup* setup, bool meanWaterLevel)
{
    return UpdateFromDatumDef(ChosenDef(setup, meanWaterLevel));
}

std::int32_t CChartDatum::UpdateFromVerticalRecord(const sVerticalDatumRecord* record,
                                                   bool meanWaterLevel)
{
    return UpdateFromDatumDef(ChosenDef(record, meanWaterLevel));
}

// The id is compared with the combined heightModelId, not with the separate geoid and level ids.
// The datum is resolved first because the stored one was resolved when filled.
bool CChartDatum::MatchesHeightModel(const sChartDatumDef* def, std::int32_t id, double offset,
                                     std::int32_t datum) const
{
    return def && id == def->heightModelId && offset == def->offset &&
           ResolveSide(datum) == def->referenceDatum;
}

// A model that fails to open has its stored id set back to 0 or 1000. The id asked for then no
// longer matches, and the next UpdateHeightModels tries to open it again.
bool CChartDatum::MatchesHeightModels(const sChartDatumDef* def, std::int32_t geoid,
                                      std::int32_t level, double offset, double unitFactor,
                                      std::int32_t datum) const
{
    return def && ResolveSide(datum) == def->referenceDatum && geoid == def->geoidModelId &&
           level == def->levelModelId && offset == def->offset && unitFactor == def->unitFactor;
}

bool CChartDatum::MatchesVerticalModel(const sChartDatumDef* def, std::int32_t geoid,
                                       std::int32_t geoidDatum, const char* geoidName,
                                       std::int32_t level, std::int32_t levelDatum,
                                       const char* levelName, double offset, double unitFactor,
                                       std::int32_t referenceDatum) const
{
    if (!def || ResolveSide(referenceDatum) != def->referenceDatum ||
        ResolveSide(geoidDatum) != def->geoidDatum || ResolveSide(levelDatum) != def->levelDatum ||
        geoid != def->geoidModelId || level != def->levelModelId || offset != def->offset ||
        unitFactor != def->unitFactor)
        return false;
    // Repeats what filling does to a name: an empty one is replaced by the name for the id, and a
    // long one is cut to 260 characters. Without the cut, a name of 300 characters would never
    // equal its stored form.
    auto cut = [](const char* name, std::int32_t id) {
        std::string s = name && *name ? name : GetModelFileName(id);
        return s.substr(0, 260);
    };
    return cut(geoidName, geoid) == def->geoidFileName && cut(levelName, level) == def->levelFileName;
}

bool CChartDatum::MatchesDatumDef(const sChartDatumDef* def, const sDatumDef* src) const
{
    if (!def || !src)
        return false;
    return ResolveSide(src->datumNumber) == def->referenceDatum &&
           ResolveSide(src->geoidDatumNumber) == def->geoidDatum &&
           ResolveSide(src->levelDatumNumber) == def->levelDatum &&
           src->geoidModelId == def->geoidModelId && src->levelModelId == def->levelModelId &&
           src->fixedVerticalOffset == def->offset &&
           std::strncmp(src->geoidFileName, def->geoidFileName, 261) == 0 &&
           std::strncmp(src->levelFileName, def->levelFileName, 261) == 0;
}

bool CChartDatum::ChartDefEquals(const sChartDatumDef* def) const
{
    return ChartDefsEqual(def, &m_def, false);
}

// --- models ------------------------------------------------------------------

void CChartDatum::InitChartState()
{
    // Sets the members without releasing anything, so it is fit only for construction, when
    // nothing is owned yet.
    m_settings = nullptr;
    m_ownsSettings = 0;
    // While the bit of value 2 is set, the geoid model's file is deleted when the model is
    // released or fails to open. The bit of value 4 does the same for the level model.
    m_copyFlags = 0;
    InitChartDef();
}

void CChartDatum::InitChartDef()
{
    // This also sets the model pointers to null without deleting the models, so ReleaseModels must
    // have run if any are open.
    std::memset(&m_def, 0, sizeof m_def);
    // Level models are opened only for ids above 1000, so 1000 is the empty value here, as 0 is
    // for the geoid.
    m_def.levelModelId = 1000;
    m_def.geoidReserved = m_def.levelReserved = -1;
    m_def.unitFactor = UnitFactor();
    m_status = kModelsNotOpened;
    m_lastOffset = m_lastGeoidHeight = m_lastLevelHeight = 0.0;
    m_modelProblem.clear();
}

void CChartDatum::ResetChartDef(bool release)
{
    if (release)
        ReleaseModels();
    InitChartDef();
}

// Returns a model the caller must own, or null. It reads m_def.unitFactor, so the definition has
// to be filled before. Kind 0 is a geoid model, kind 1 a level model.
CGeoidModel* CChartDatum::OpenModel(std::int32_t id, int kind, const std::string& path,
                                    double offset)
{
    auto* model = new CGeoidModel(id, kind, -1, path.c_str(), m_def.unitFactor, offset, true);
    if (model->IsValid())
        return model;
    delete model;
    // The first model that failed is the one told: what a user must install.
    if (m_modelProblem.empty())
    {
        m_modelProblem = std::string(kind == 0 ? "the geoid model " : "the level model ") + std::to_string(id);
        // An id that does not come back from the lookup is unknown to the registry. If it does
        // come back, the entry exists and the trouble lies with the file, so the path is told as
        // well.
        if (CGeoidInfo(id).Id != id)
            m_modelProblem += ", which this machine's model registry does not hold";
        else
            m_modelProblem += (path.empty() ? std::string() : " (" + path + ")") + ", whose file cannot be opened";
    }
    return nullptr;
}

std::int32_t CChartDatum::OpenGeoidModel()
{
    // An open model is kept, and an id outside 1 to 999 opens nothing and is returned as it is. An
    // id of -999 therefore reads as a failure in OpenModels.
    if (m_def.geoidModel || m_def.geoidModelId < 1 || m_def.geoidModelId > 999)
        return m_def.geoidModelId;
    const std::string path = ResolveGeoidFile(m_def.geoidModelId != kUserGeoidModel);
    m_def.geoidModel = OpenModel(m_def.geoidModelId, 0, path, m_def.offset);
    if (m_def.geoidModel)
    {
        m_def.geoidKind = m_def.geoidModel->UsesGridCoordinates() ? 1 : 0;
        return m_def.geoidModelId;
    }
    // With the id at 0 a later call does not try the same file again. The problem remains visible
    // in m_status and m_modelProblem.
    m_def.geoidModelId = 0;
    if (m_copyFlags & 2)
    {
        // No model exists that ReleaseGeoidModel could later take the file name from, so the
        // temporary copy must be deleted here.
        DeleteFileIfExists(path);
        m_copyFlags &= ~2u;
    }
    return -999;
}

std::int32_t CChartDatum::OpenLevelModel()
{
    if (m_def.levelModel || m_def.levelModelId <= 1000)
        return m_def.levelModelId;
    const std::string path = ResolveLevelFile(m_def.levelModelId != kUserLevelModel);
    // The offset was already given to the geoid model, so the level model is opened with 0.0.
    m_def.levelModel = OpenModel(m_def.levelModelId, 1, path, 0.0);
    if (m_def.levelModel)
    {
        m_def.levelKind = m_def.levelModel->UsesGridCoordinates() ? 1 : 0;
        return m_def.levelModelId;
    }
    m_def.levelModelId = 1000;
    if (m_copyFlags & 4)
    {
        DeleteFileIfExists(path);
        m_copyFlags &= ~4u;
    }
    return -999;
}

std::int32_t CChartDatum::OpenModels()
{
    // Only the not-opened bit is cleared. A problem bit from an earlier attempt stays, and keeps
    // the result at -999, until ReleaseModels or InitChartDef sets the status anew.
    m_status &= ~kModelsNotOpened;
    if (OpenGeoidModel() == -999)
        m_status |= kGeoidModelProblem;
    if (m_def.geoidModelId == -999)
        m_status |= kGeoidModelProblem;
    if (OpenLevelModel() == -999)
        m_status |= kLevelModelProblem;
    if (m_def.levelModelId == -999)
        m_status |= kLevelModelProblem;
    // The second test catches geoid ids above 999: with 1200, OpenGeoidModel opens nothing and
    // reports no problem, yet there is no model to work with. If only the level model fails, the
    // result is also -999, but the geoid model stays open.
    if (m_status != 0 || (m_def.geoidModelId > 0 && !m_def.geoidModel))
        return -999;
    return m_def.heightModelId;
}

void CChartDatum::ReleaseGeoidModel(sChartDatumDef* def)
{
    if (!def || !def->geoidModel)
        return;
    // The name must be fetched while the model still exists, and the file is deleted only after
    // the model, since some platforms refuse to remove a file that is still open.
    const std::string file = def->geoidModel->FileName();
    delete def->geoidModel;
    def->geoidModel = nullptr;
    if (m_copyFlags & 2)
        DeleteFileIfExists(file);
    m_copyFlags &= ~2u;
}

void CChartDatum::ReleaseLevelModel(sChartDatumDef* def)
{
    if (!def || !def->levelModel)
        return;
    const std::string file = def->levelModel->FileName();
    delete def->levelModel;
    def->levelModel = nullptr;
    if (m_copyFlags & 4)
        DeleteFileIfExists(file);
    m_copyFlags &= ~4u;
}

void CChartDatum::ReleaseModels()
{
    // Ids, datums and file names in m_def survive, so OpenModels can open the same models again
    // afterwards.
    m_status = kModelsNotOpened;
    ReleaseGeoidModel(&m_def);
    ReleaseLevelModel(&m_def);
    ReleaseProjectSettings();
}

bool CChartDatum::SetChartDefRaw(const sChartDatumDef* src)
{
    // Takes over the numbers and names only. The model pointers become null, m_status is unchanged
    // and nothing is opened until OpenModels is called. Models that are open must be released
    // before, and a null src changes nothing and returns false.
    return CopyChartDef(src, &m_def, false);
}
