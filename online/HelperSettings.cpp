// The settings command of the generic driver helper: the survey
// definitions, computation set-ups, velocity profile and dredging set-up
// from the controller's settings buffer, and the current line slots from
// the session.

#include "online/GenericHelper.h"

#include "online/DriverTrace.h"

#include "core/Klog.h"
#include "geodesy/legacy_datum/DatumTrafoSetup.h"
#include "geodesy/legacy_survey/CChartDatum.h"
#include "online/CChildProcess.h"
#include "online/ControllerItems.h"
#include "online/SessionBuffers.h"
#include "online/BufferDamage.h"
#include "session/CVelocityProfile.h"
#include "session/CProjectSettings.h"
#include "session/ProjectFolderKinds.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/DefinitionList.h"
#include "surveydb/VelocityProfileRecords.h"

#include <cstring>
#include <strings.h>

namespace
{

// Settings blocks.
constexpr int kBlockDriverRecord = 2;
constexpr int kBlockName = 3;
constexpr int kBlockNodes = 5;
constexpr int kBlockMetaData = 8;
constexpr int kBlockDatumSetup = 9;
constexpr int kBlockObservations = 13;
constexpr int kBlockSystems = 19;
constexpr int kBlockObjects = 20;
constexpr int kBlockAnchors = 22;
constexpr int kBlockHeaders = 23;
constexpr int kBlockEchosounders = 25;
constexpr int kBlockDredging = 27;
constexpr int kBlockActive = 33;
constexpr int kBlockProfiles = 35;
constexpr int kBlockProfilePoints = 36;
constexpr int kFirstSetupBlock = 37;

// Holds the buffer's lock for one scope and gives it back on every way out, a thrown exception
// included. Lock can fail, so callers test Locked() before they read; a lock that was not gained
// is not released.
class SettingsLock
{
public:
    explicit SettingsLock(CIpcBlockBuffer& buffer) : buffer_(buffer), locked_(buffer.Lock()) {}
    ~SettingsLock()
    {
        if (locked_)
            buffer_.Unlock();
    }
    bool Locked() const { return locked_; }

private:
    CIpcBlockBuffer& buffer_;
    bool locked_;
};

// The last block's number equals the block count. The count is tested first, which keeps
// GetItemCount from being asked about a block the buffer does not have.
bool HasItems(CIpcBlockBuffer& settings, int block)
{
    return block <= ControllerBlockCount(settings) && settings.GetItemCount(block) > 0;
}

// The text ends at the first zero byte or at the end of the record, so a field filled to its last
// byte needs no terminator.
std::string TextOfRecord(const std::vector<std::uint8_t>& record, std::size_t at)
{
    if (at >= record.size())
        return {};
    const char* text = reinterpret_cast<const char*>(record.data() + at);
    return std::string(text, strnlen(text, record.size() - at));
}

} // namespace

CIpcBlockBuffer* GenericHelper::SettingsBuffer() const
{
    if (settingsBuffer)
        return settingsBuffer;
    return link ? link->GetSettingsBuffer() : nullptr;
}

void GenericHelper::ReadProjectSettings()
{
    const CProjectSettings project(0, 1);
    jobNumber = project.GetJobNumber();
    projectFolder = project.GetProjectFolder();
    std::array<std::string, 6>* texts = driver ? driver->GetSessionTexts() : nullptr;
    if (!texts)
        return;
    // An empty folder empties both texts, so the name and path of an earlier project do not stay
    // behind.
    const std::string folder = project.GetProjectFolder();
    (*texts)[3] = folder.empty() ? std::string() : CProjectSettings::GetFileTitleOfPath(folder, false);
    (*texts)[0] = folder.empty() ? std::string()
                                 : project.GetFolder(ProjectFolderKind::Database, true) + project.GetStorageName();
}

// Runs in two locked passes. The first refreshes the observations, since LoadAdjustments in the
// second links the set-up entries to them. It links them to the nodes as well, which
// LoadDefinitions fills, so that call has to come earlier. A false from the second pass can leave
// new observations beside old set-ups.
bool GenericHelper::OnCmdSettings()
{
    CIpcBlockBuffer* settings = SettingsBuffer();
    if (!settings)
        return false;
    if (!initialised)
        ReadProjectSettings();
    {
        SettingsLock lock(*settings);
        if (!lock.Locked())
            return false;
        obsDefsChanged = false;
        // A buffer without the blocks of the settings gives no definitions.
        const int blocks = ControllerBlockCount(*settings);
        // A buffer of 30 blocks is below 36 and is logged, once per helper; the command still goes
        // on with the blocks that are there.
        if (blocks < kFirstSetupBlock - 1 && !shortSettingsReported)
        {
            shortSettingsReported = true;
            Klog::Write(Klog::Warning, "settings buffer %s holds %d blocks, fewer than the %d of the settings",
                        settings->GetName().c_str(), blocks, kFirstSetupBlock - 1);
        }
        try
        {
            if (observations.GetCount() == 0 || obsReloadWanted)
            {
                // Loaded into a list of its own and taken over only when it differs: an exception
                // halfway leaves the old observations whole, and an equal list does not raise the
                // change flag.
                CObsDefList fresh;
                if (HasItems(*settings, kBlockObservations))
                    fresh.LoadFromIpc(*settings, kBlockObservations);
                if (fresh.Compare(observations) != 0)
                {
                    observations = fresh;
                    obsDefsChanged = true;
                }
            }
        }
        catch (const std::exception& error)
        {
            Kve::Online::ReportIfDamaged(error);
            // A block that is not there: the definitions stay as they were.
        }
    }
    // The result buffers are opened under their own lock of the settings.
    CreateIPCSettingsBuffers(*settings);
    {
        SettingsLock lock(*settings);
        if (!lock.Locked())
            return false;
        // One try spans the whole pass, so the order counts: an exception while the anchors load
        // skips the echosounders, the fix settings, the driver's texts, the profile and the
        // dredging set-up, which keep their earlier state.
        try
        {
            LoadAdjustments(*settings);
            // Emptied first, so that a block that has lost its items leaves an empty list and not
            // the anchors of the last command.
            anchors.RemoveAll();
            if (HasItems(*settings, kBlockAnchors))
                anchors.LoadFromIpc(*settings, kBlockAnchors);
            echosounders.RemoveAll();
            if (HasItems(*settings, kBlockEchosounders))
                echosounders.LoadFromIpc(*settings, kBlockEchosounders);
            CopyFixSettings(*settings);
            if (driver)
                driver->ReadSettingsTexts(*settings);
            // The profile is rebuilt only if the helper already owns one and block 35 has items;
            // otherwise the earlier profile stays. Without point items the build gets an empty
            // point list.
            if (velocityProfile && HasItems(*settings, kBlockProfiles))
            {
                CHdrSubList profiles;
                CHdrSubList points;
                profiles.LoadFromIpc(*settings, kBlockProfiles);
                if (HasItems(*settings, kBlockProfilePoints))
                    points.LoadFromIpc(*settings, kBlockProfilePoints);
                BuildVelocityProfile(*velocityProfile, profiles, points, true);
            }
            if (kBlockDredging <= ControllerBlockCount(*settings))
            {
                const int size = settings->GetBlockDataSize(kBlockDredging);
                if (size > 0)
                {
                    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
                    settings->ReadBlock(kBlockDredging, bytes.data());
                    dredgingSetup.Decode(bytes.data(), bytes.size());
                }
            }
        }
        catch (const std::exception& error)
        {
            Kve::Online::ReportIfDamaged(error);
            // Blocks that changed under us: read again at the next command.
        }
    }
    // Comes after the settings lock is released, and also after a pass that an exception cut
    // short, which still returns true.
    ReadSessionHistoryBufferIfChanged(history);
    return true;
}

void GenericHelper::LoadAdjustments(CIpcBlockBuffer& settings)
{
    adjustments.RemoveAll();
    // An entry whose observation is not (yet) defined stays without one, as
    // the display keeps it: the set-up keeps its entries in the
    // controller's order.
    adjustments.LoadFromIpc(settings, kFirstSetupBlock, &observations, &nodes, true);
    std::int32_t value = 0;
    if (kBlockMetaData <= ControllerBlockCount(settings) && settings.GetItemCount(kBlockMetaData) >= 2 &&
        ReadControllerItem(settings, kBlockMetaData, 2, &value, sizeof value))
        metaData.settingsValue = value;
    if (kBlockActive <= ControllerBlockCount(settings) && settings.GetItemCount(kBlockActive) == 1)
    {
        // Starts as 1, so a read that stores nothing means active. With no item, or more than one,
        // the driver's flag is left alone.
        std::uint8_t active = 1;
        ReadControllerItem(settings, kBlockActive, 1, &active, sizeof active);
        if (driver)
            driver->SetActive(active != 0);
    }
}

bool GenericHelper::LoadDefinitions()
{
    CIpcBlockBuffer* settings = SettingsBuffer();
    if (!settings)
        return false;
    headers.RemoveAll();
    objects.RemoveAll();
    systems.RemoveAll();
    nodes.RemoveAll();
    {
        SettingsLock lock(*settings);
        if (!lock.Locked())
            return false;
        try
        {
            // Zeroed before the read, so bytes the read does not fill are zero and not left from
            // an earlier call.
            std::fill(driverRecord.begin(), driverRecord.end(), 0);
            ReadControllerItem(*settings, kBlockDriverRecord, 1, driverRecord.data(), driverRecord.size());
            std::vector<std::uint8_t> name(261, 0);
            // One byte less than the 261 of the array is read, so the last stays zero and ends a
            // name of the full 260 characters.
            ReadControllerItem(*settings, kBlockName, 1, name.data(), name.size() - 1);
            nameText = TextOfRecord(name, 0);
            std::fill(datumSetup.begin(), datumSetup.end(), 0);
            ReadControllerItem(*settings, kBlockDatumSetup, 1, datumSetup.data(), datumSetup.size());
            if (HasItems(*settings, kBlockHeaders))
                headers.LoadFromIpc(*settings, kBlockHeaders);
            if (HasItems(*settings, kBlockObjects))
                objects.LoadFromIpc(*settings, kBlockObjects);
            if (HasItems(*settings, kBlockSystems))
                systems.LoadFromIpc(*settings, kBlockSystems);
            if (HasItems(*settings, kBlockNodes))
                nodes.LoadFromIpc(*settings, kBlockNodes);
        }
        catch (const std::exception& error)
        {
            Kve::Online::ReportIfDamaged(error);
            // What was read stays; the next call reads again.
        }
    }
    std::int32_t value = 0;
    std::memcpy(&value, driverRecord.data() + 64, sizeof value);
    negatedValue = -value;
    sDatumTrafoSetup setup{};
    // The set-up structure must fit in the 3072 bytes of datumSetup. The chart datum is built anew
    // in each call that gained the lock, even after an exception above, then from whatever bytes
    // were read.
    std::memcpy(&setup, datumSetup.data(), sizeof setup);
    chartDatum = std::make_unique<CChartDatum>(&setup, -1, -1);
    return true;
}

void GenericHelper::UpdateLines()
{
    for (int e = 0; e < kLineRecordCount; ++e)
    {
        const std::vector<std::uint8_t>& record = lines[static_cast<std::size_t>(e)];
        CSurveyLine& slot = lineSlots[static_cast<std::size_t>(e)];
        std::int32_t number = 0;
        std::int32_t reversed = 0;
        // The number ends at byte 460, so every line record must have been given its full 464
        // bytes before this call.
        std::memcpy(&number, record.data() + 456, sizeof number);
        std::memcpy(&reversed, record.data() + 352, sizeof reversed);
        // Names are compared without regard to case, and direction by truth value: reversed 1
        // agrees with slot flags 3, as 3 & 2 is not 0, but not with flags 1, which makes the slot
        // be filled again.
        const bool matches = ::strcasecmp(TextOfRecord(record, 0).c_str(), slot.LineName().c_str()) == 0 &&
                             number == slot.LineNumber() && ((slot.Flags() & 2) != 0) == (reversed != 0);
        if (matches)
            continue;
        // Cleared before the search, so a record whose line the session does not know leaves an
        // empty slot and not the previous line.
        slot.Clear();
        const CSurveyLine* line = nullptr;
        if (e == 0)
            line = session.GetCurrentLine();
        else
        {
            try
            {
                const sAddMainLine& main = session.GetMainLine(e);
                line = session.FindSurveyLine(
                    std::string(main.FileName, strnlen(main.FileName, sizeof main.FileName)), main.RecordNumber);
            }
            catch (const std::invalid_argument&)
            {
                // A session without its ten main-line records: no line.
                line = nullptr;
            }
        }
        if (line)
            slot = *line;
    }
    CIpcBlockBuffer* settings = SettingsBuffer();
    if (!settings || !driver || !driver->GetSessionTexts())
        return;
    SettingsLock lock(*settings);
    if (!lock.Locked())
        return;
    const CSurveyLine* next = session.GetNextLine();
    (*driver->GetSessionTexts())[4] = next ? next->LineName() : std::string();
    DriverTrace("\tNextLine   '%s'\n", (*driver->GetSessionTexts())[4].c_str());
}

bool GenericHelper::ShowDriverWindow(CIpcBlockBuffer& settings, IDriverWindow* window)
{
    constexpr int kBlockWindow = 34;
    if (!window)
        return true;
    // Visible is the answer for a failed lock, a missing block and an empty one alike, so the
    // window does not vanish for want of a setting.
    bool wanted = true;
    {
        // The lock is ours to release: a reader left holding it would stall
        // the controller's next write.
        SettingsLock lock(settings);
        if (lock.Locked() && HasItems(settings, kBlockWindow))
        {
            std::uint8_t visible = 1;
            ReadControllerItem(settings, kBlockWindow, 1, &visible, sizeof visible);
            wanted = visible != 0;
        }
    }
    // The window is touched after the lock is released, and shown or hidden only on a change.
    // Restoring comes last and is skipped for a hidden window.
    if (window->IsVisible() != wanted)
        window->SetVisible(wanted);
    if (wanted && window->IsMinimised())
        window->Restore();
    return wanted;
}
