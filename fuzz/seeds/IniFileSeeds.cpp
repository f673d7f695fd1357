// Seeds of the INI file target: generic driver definitions written by
// CKVEIniFile's own writers (general data only; with string splitting,
// checksum and items; with event classes and linked events), each read
// back.

#include "fuzz/seeds/Seeds.h"

#include "session/CGenericEvent.h"
#include "session/CGenericEventList.h"
#include "session/CGenericItem.h"
#include "session/CKVEIniFile.h"
#include "core/ProductFolders.h"

#include <cstdlib>
#include <optional>
#include <utility>

namespace KveFuzz
{

namespace
{

// Runs for kinds 1 and 2 alike, so events.ini holds these records as well. The read-back check in
// IniFileSeeds asks for item 2, so the loop has to go on writing at least two items.
void WriteItems(CKVEIniFile& file)
{
    file.WriteString({"$SDDBT", 10, 44, 1, 0, 12, 0, 2});
    file.WriteChecksum({1, 3, 1, -1, 2, 2, 2});
    file.WriteTimeTag(0, 1);
    for (std::int32_t n = 1; n <= 2; ++n)
    {
        // Item 1 is made with 30 and item 2 with 12, so that the two records differ; the position
        // runs two ahead of the number, which puts them at 3 and 4.
        CGenericItem item(4, n == 1 ? 30 : 12);
        item.number = n;
        item.position = 2 + n;
        item.factor = 0.01;
        item.minimumFlag = 1;
        item.minimum = -0.5;
        item.slotNumber = 0;
        file.WriteItem(item);
    }
}

void WriteEvents(CKVEIniFile& file)
{
    // The counts are written apart from the records they count: one class and two events. Another
    // event in the loop below needs a new count here and in the check on GetCount.
    file.WriteEventCounts(1, 2);
    CGenericEventClass lines;
    lines.id = 1;
    lines.sequential = 1;
    lines.code = "LN";
    lines.name = "Lines";
    lines.icon = "line.ico";
    file.WriteEventClass(lines);
    // The events link to each other: 2 names 3, which is not yet written at that point, and 3
    // names 2, which is. Their sequence numbers are 1 and 2, and both belong to class 1 written
    // above.
    for (std::int32_t id : {2, 3})
    {
        CGenericEvent event;
        event.id = id;
        event.classId = 1;
        event.eventCode = id == 2 ? "SOL" : "EOL";
        event.abbreviation = id == 2 ? "S" : "E";
        event.description = id == 2 ? "Start of line" : "End of line";
        event.type = 0x4A;
        event.action = 1;
        event.sequenceNumber = id - 1;
        event.linkedIds = {id == 2 ? 3 : 2};
        file.WriteEvent(event);
    }
}

// The writers copy a definition into the shared definitions folder before
// changing it: that folder goes below the seeds' own folder, not the user's.
class ScopedUserFolders
{
public:
    // The variables belong to the whole process, so code that reads them sees the new folders for
    // as long as this object lives.
    explicit ScopedUserFolders(const std::filesystem::path& root)
    {
        for (const char* name : {"KVE_CONFIG_HOME", "KVE_DATA_HOME"})
        {
            const char* old = std::getenv(name);
            // The value is copied into a string before setenv runs, since the pointer from getenv
            // may not outlive that call. A variable that was not set is kept as nullopt, which
            // differs from one set to an empty text.
            m_old.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(name, (root / name).c_str(), 1);
        }
    }
    ~ScopedUserFolders()
    {
        // A variable that was absent before is removed again, not left behind as an empty one.
        for (const auto& [name, old] : m_old)
            old ? (void)::setenv(name, old->c_str(), 1) : (void)::unsetenv(name);
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> m_old;
};

} // namespace

std::vector<Seed> IniFileSeeds()
{
    const auto folder = SeedTempFolder("ini_file");
    // This has to stand before the folder lookup below, because the path in shared must come out
    // under the seeds' folder.
    const ScopedUserFolders users(folder);
    std::string shared;
    Require(Kve::GetProductFolder(CKVEIniFile::kSharedDefinitionsFolder, shared, true, true), "definitions folder");
    std::vector<Seed> seeds;
    for (int kind = 0; kind < 3; ++kind)
    {
        const std::string name = kind == 0 ? "general.ini" : kind == 1 ? "items.ini" : "events.ini";
        const std::string path = shared + name;
        CKVEIniFile file(path, false);
        file.WriteGeneral("1.2", "Depth sounder", "DBT", "15,20", "GenericDriver", "2", "udp:5000");
        if (kind >= 1)
            WriteItems(file);
        if (kind == 2)
            WriteEvents(file);
        // A second object reads the path, so the check sees what reached the disk and not what the
        // writer holds. The writer is still alive here and gets no closing call.
        const CKVEIniFile back(path, false);
        sDefinitionGeneral general;
        back.ReadGeneral(general);
        CGenericEventClassList classes;
        CGenericEventList events;
        // ReadEvents has to succeed for all three kinds; a definition without events gives a count
        // of 0, not a failure.
        Require(general.name == "DBT" && (kind == 0 || back.ReadItem(2) != nullptr) &&
                    back.ReadEvents(classes, events) && events.GetCount() == (kind == 2 ? 2u : 0u),
                "driver definition " + name);
        seeds.push_back({name, SlurpFile(path)});
    }
    std::filesystem::remove_all(folder);
    return seeds;
}

} // namespace KveFuzz
