// A session as named values of a settings provider: the export program
// reads the online and the replay session of a project this way.
//
// Keys, in the order SaveSettings writes them: "Version" (7),
// "StoreWaterColumnData", "SequenceNr", "UniqueCounter", "UserFormat", the
// settings objects' levels (AutoSurvey, FixDef, ClsDef, ReplayDef),
// "ProjectFilesCount" + "sProjectFile %2d", "SelectedCount" + "Sel %3d"
// (264-byte PRIORITY) + "Rev %3d", "MRUCount" + "MRU%02d",
// "MaxWingLineOffset", "MainLinesCount" + "MainLine %2d" (312 bytes),
// "AdditionalTerrainCount" + "Terrain %2d - ..." (six values),
// "PredefinedStorageName".

#include "surveysession/CSession.h"

#include "core/CKVERegistry.h"

#include <boost/algorithm/string/case_conv.hpp>

#include <cstdio>
#include <map>
#include <utility>

namespace
{
// Keys of damaged counts are looked for until this many in a row are missing.
constexpr int kMissingKeysInARow = 1000;

template <class... Args>
std::string Key(const char* format, Args... args)
{
    // The widths are part of the key: index 5 gives "MRU05", but "Sel %3d" pads with blanks to
    // "Sel   5". Loading and saving must use identical formats or entries are not found. Keys
    // longer than 63 characters would be cut off.
    char text[64];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// A missing value leaves target untouched, so LoadSettings keeps what Reset put there. Negative
// numbers survive the unsigned store: -1 is written as 4294967295 and cast back to -1.
bool ReadInt(Kve::CKVERegistry& reg, const std::string& name, std::int32_t& target)
{
    std::uint32_t value = 0;
    if (!reg.ReadDword(name, value))
        return false;
    target = static_cast<std::int32_t>(value);
    return true;
}

std::int32_t ReadIntOr(Kve::CKVERegistry& reg, const std::string& name, std::int32_t fallback)
{
    std::int32_t value = fallback;
    ReadInt(reg, name, value);
    return value;
}

void WriteInt(Kve::CKVERegistry& reg, const std::string& name, std::int32_t value)
{
    reg.WriteDword(name, static_cast<std::uint32_t>(value));
}

using LineKey = std::pair<std::string, std::int32_t>;

// LineIndex is left out because it is a position in the Lines of the session that saved the entry
// and may differ now. Lower case makes the lookup independent of how the file name is spelled.
LineKey KeyOf(const PRIORITY& entry)
{
    return {boost::algorithm::to_lower_copy(Kve::FieldText(entry.FileName)), entry.RecordNumber};
}
} // namespace

// The order matters: line files are loaded before the selection, whose entries refer to their
// lines, and reversal comes last because it needs valid line indexes. When the version cannot be
// read the result is false, but the session has already been reset.
bool CSession::LoadSettings(Kve::CKVERegistry& reg)
{
    Reset();
    std::uint32_t version = 0;
    if (!reg.ReadDwordOr("Version", version, 0))
        return false;
    Options &= ~OptionStoreWaterColumn;
    ReadInt(reg, "SequenceNr", SequenceNr);
    ReadInt(reg, "UniqueCounter", UniqueCounter);
    reg.ReadStringOr("UserFormat", UserFormat, "#V");
    AutoSurvey.LoadFromRegistry(reg);
    // Set after the load, which could otherwise bring back stored recording values.
    AutoSurvey.StartRecording = 0;
    AutoSurvey.StopRecording = 0;
    FixDef.ReadSettings(reg);
    ClosureDef.LoadFromRegistry(reg);
    ReplayDef.LoadFromRegistry(reg);

    // A file whose entry cannot be read is skipped: the files after it are
    // the user's still.
    const std::int32_t files = ReadIntOr(reg, "ProjectFilesCount", 0);
    // Only misses in a row count. A damaged count of 2000000 with no keys behind it ends after
    // 1000 lookups, while a single gap costs nothing because the next hit sets missing back to 0.
    for (std::int32_t i = 0, missing = 0; i < files && missing < kMissingKeysInARow; ++i)
    {
        std::string path;
        if (!reg.ReadString(Key("sProjectFile %2d", i), path))
        {
            ++missing;
            continue;
        }
        missing = 0;
        // Loaded without selecting; the selection is rebuilt from the "Sel" entries alone. A file
        // that no longer exists on disk adds nothing here.
        AddLineFile(path, 0, 0);
    }

    // Each entry keeps its own reversal flag through the clean-up below,
    // which drops entries whose line is not loaded.
    std::map<LineKey, bool> reversed;
    const std::int32_t selected = ReadIntOr(reg, "SelectedCount", 0);
    for (std::int32_t i = 0, missing = 0; i < selected && missing < kMissingKeysInARow; ++i)
    {
        PRIORITY entry;
        if (!reg.ReadBinary(Key("Sel %3d", i), &entry, sizeof entry))
        {
            ++missing;
            continue;
        }
        missing = 0;
        // Stays false when the "Rev" key is absent, so the entry is still selected, just not
        // reversed.
        bool rev = false;
        reg.ReadBool(Key("Rev %3d", i), rev);
        // emplace keeps the first flag if two entries name the same file and record.
        reversed.emplace(KeyOf(entry), rev);
        Selection.push_back(entry);
    }
    CleanSelection();
    for (const PRIORITY& entry : Selection)
    {
        const auto flag = reversed.find(KeyOf(entry));
        CSurveyLine* line = GetLine(entry.LineIndex);
        // A line that already carries the flag is skipped, as a second reversal would turn it
        // back.
        if (flag != reversed.end() && flag->second && line && !(line->Flags() & LineReversed))
            line->Reverse(false);
    }

    const std::int32_t mru = ReadIntOr(reg, "MRUCount", 0);
    for (std::int32_t i = 0; i < mru && MruFiles.size() < MaxMruFiles; ++i)
    {
        std::string path;
        if (reg.ReadString(Key("MRU%02d", i), path))
            MruFiles.push_back(path);
    }
    MaxWingLineOffset = ReadIntOr(reg, "MaxWingLineOffset", 100);
    // Main lines are read from version 4 on; for lower versions the slots keep what Reset gave
    // them.
    if (version > 3)
    {
        const std::int32_t count = ReadIntOr(reg, "MainLinesCount", 0);
        for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(MainLineCount); ++i)
        {
            sAddMainLine mainLine;
            // The bytes go straight into the packed 312-byte struct, so its layout is the stored
            // format and must not change. A slot whose key is missing keeps its value.
            if (reg.ReadBinary(Key("MainLine %2d", i), &mainLine, sizeof mainLine))
                MainLines[static_cast<std::size_t>(i)] = mainLine;
        }
        // Called once after the loop, when all slots have their stored values.
        UpdateMainLines();
    }
    const std::int32_t terrains = ReadIntOr(reg, "AdditionalTerrainCount", 0);
    for (std::int32_t i = 0; i < terrains && i < static_cast<std::int32_t>(MainLineCount); ++i)
    {
        CTerrainDef& terrain = Terrains[static_cast<std::size_t>(i)];
        // Type doubles as the mark that a terrain exists: without it the other five values are not
        // looked up and the slot stays as it is.
        if (!ReadInt(reg, Key("Terrain %2d - Type", i), terrain.Type))
            continue;
        reg.ReadStringOr(Key("Terrain %2d - FileName", i), terrain.FileName, "");
        reg.ReadStringOr(Key("Terrain %2d - Description", i), terrain.Description, "");
        terrain.LayerId = ReadIntOr(reg, Key("Terrain %2d - Layer ID", i), 0);
        terrain.LayerProperty = ReadIntOr(reg, Key("Terrain %2d - Layer Property", i), 0);
        reg.ReadDoubleOr(Key("Terrain %2d - Manual", i), terrain.Manual, 0.0);
    }
    PredefinedStorageName = ReadIntOr(reg, "PredefinedStorageName", 3);
    return true;
}

// Numbering runs from 0 without gaps and each count is written beside its list. Keys left over
// from a longer earlier list lie beyond the new count, so LoadSettings does not read them.
void CSession::SaveSettings(Kve::CKVERegistry& reg)
{
    WriteInt(reg, "Version", CurrentVersion);
    reg.WriteBool("StoreWaterColumnData", (Options & OptionStoreWaterColumn) != 0);
    WriteInt(reg, "SequenceNr", SequenceNr);
    WriteInt(reg, "UniqueCounter", UniqueCounter);
    reg.WriteString("UserFormat", UserFormat);
    AutoSurvey.SaveToRegistry(reg);
    FixDef.WriteSettings(reg);
    ClosureDef.SaveToRegistry(reg);
    ReplayDef.SaveToRegistry(reg);

    const std::vector<LineFileMap::Entry> files = LineFiles.Ordered();
    WriteInt(reg, "ProjectFilesCount", static_cast<std::int32_t>(files.size()));
    for (std::size_t i = 0; i < files.size(); ++i)
        reg.WriteString(Key("sProjectFile %2d", static_cast<int>(i)), files[i].FileName);
    WriteInt(reg, "SelectedCount", GetSelectionCount());
    for (int i = 0; i < GetSelectionCount(); ++i)
    {
        const PRIORITY& entry = Selection[static_cast<std::size_t>(i)];
        reg.WriteBinary(Key("Sel %3d", i), &entry, sizeof entry);
        const CSurveyLine* line = GetLine(entry.LineIndex);
        // An entry whose line cannot be found is saved as not reversed.
        reg.WriteBool(Key("Rev %3d", i), line && (line->Flags() & LineReversed));
    }
    WriteInt(reg, "MRUCount", static_cast<std::int32_t>(MruFiles.size()));
    for (std::size_t i = 0; i < MruFiles.size(); ++i)
        reg.WriteString(Key("MRU%02d", static_cast<int>(i)), MruFiles[i]);
    WriteInt(reg, "MaxWingLineOffset", MaxWingLineOffset);
    WriteInt(reg, "MainLinesCount", static_cast<std::int32_t>(MainLines.size()));
    // All slots are written, unused ones too, so an index keeps its meaning across save and load.
    for (std::size_t i = 0; i < MainLines.size(); ++i)
        reg.WriteBinary(Key("MainLine %2d", static_cast<int>(i)), &MainLines[i], sizeof(sAddMainLine));
    WriteInt(reg, "AdditionalTerrainCount", static_cast<std::int32_t>(Terrains.size()));
    for (std::size_t i = 0; i < Terrains.size(); ++i)
    {
        const CTerrainDef& terrain = Terrains[i];
        const int n = static_cast<int>(i);
        WriteInt(reg, Key("Terrain %2d - Type", n), terrain.Type);
        reg.WriteString(Key("Terrain %2d - FileName", n), terrain.FileName);
        reg.WriteString(Key("Terrain %2d - Description", n), terrain.Description);
        WriteInt(reg, Key("Terrain %2d - Layer ID", n), terrain.LayerId);
        WriteInt(reg, Key("Terrain %2d - Layer Property", n), terrain.LayerProperty);
        reg.WriteDouble(Key("Terrain %2d - Manual", n), terrain.Manual);
    }
    WriteInt(reg, "PredefinedStorageName", PredefinedStorageName);
}

// Spreads the mode over two flags, LineDbName and PrefixDbName: mode 0 gives 1 and 0, mode 1 gives
// 1 and 1, mode 2 gives 0 and 1, mode 3 gives 1 and 0 again, and other values give 0 and 0. Modes
// 0 and 3 therefore cannot be told apart from the flags.
void CSession::SaveStorageNameSettings(Kve::CKVERegistry& reg) const
{
    const std::int32_t mode = PredefinedStorageName;
    WriteInt(reg, "LineDbName", mode == 0 || mode == 1 || mode == 3 ? 1 : 0);
    WriteInt(reg, "PrefixDbName", mode == 1 || mode == 2 ? 1 : 0);
    WriteInt(reg, "SequenceNr", SequenceNr);
    WriteInt(reg, "UniqueCounter", UniqueCounter);
}
