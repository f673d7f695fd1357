// Contexts, project files, lock files, versions and settings of the engine.
#include "cad/engine/TMEngine.h"
#include "cad/engine/TMProjectStore.h"

#include "core/FileUtilities.h"

#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <mutex>

namespace Kve::TM
{

namespace
{

// Guards the map behind Contexts(). Creating, destroying and looking up a context each hold it for
// their whole body, so a new caller of Contexts() must take it first.
std::mutex g_contextsMutex;
std::map<int, std::unique_ptr<CTMEngine>>& Contexts()
{
    static std::map<int, std::unique_ptr<CTMEngine>> contexts;
    return contexts;
}

std::string UserAtHost()
{
    std::string user = "unknown";
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        user = pw->pw_name;
    // The buffer starts zeroed and gethostname is offered one byte less than its size, so host
    // stays terminated even when a long name is cut.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0)
        std::strcpy(host, "localhost");
    return user + "@" + host;
}

std::string FirstLine(const std::string& path)
{
    std::string bytes;
    if (ReadWholeFile(path, bytes) != WholeFileRead::Read)
        return "";
    // Without a line break find_first_of gives npos, and substr then returns the whole text.
    return bytes.substr(0, bytes.find_first_of("\r\n"));
}

// Builds the starting state of a project: one layer, so that records on layer 0 pass the layer
// check in NewRecord, and the object limits taken over from the engine's present data.
ProjectData EmptyProject(const ProjectData& limitsFrom)
{
    ProjectData data;
    Layer zero;
    zero.name = "0";
    zero.words[0] = zero.words[1] = 7;
    data.layers.push_back(zero);
    std::copy(std::begin(limitsFrom.maxObjects), std::end(limitsFrom.maxObjects), data.maxObjects);
    return data;
}

} // namespace

int TM_ContextCreate(int* context)
{
    std::lock_guard<std::mutex> guard(g_contextsMutex);
    auto& contexts = Contexts();
    // The next id is the highest live one plus one. With contexts 1 and 3 it is 4; once 3 is
    // destroyed and only 1 is left it is 2, so an id can come back after its context is gone.
    const int id = contexts.empty() ? 1 : contexts.rbegin()->first + 1;
    contexts[id] = std::make_unique<CTMEngine>();
    *context = id;
    return kOk;
}

int TM_ContextDestroy(int context)
{
    std::lock_guard<std::mutex> guard(g_contextsMutex);
    // Erasing the entry destroys the engine, whose destructor closes the project and gives up the
    // lock file.
    return Contexts().erase(context) ? kOk : kBadArgument;
}

CTMEngine* TM_GetEngine(int context)
{
    std::lock_guard<std::mutex> guard(g_contextsMutex);
    auto it = Contexts().find(context);
    // The map keeps ownership; the pointer is good until TM_ContextDestroy erases this id.
    return it == Contexts().end() ? nullptr : it->second.get();
}

CTMEngine::~CTMEngine()
{
    TM_CloseProject();
}

// Stores the message and hands the status back, so a method can fail in one statement. Methods
// that end in a plain kOk leave an earlier message in place, so m_error describes the last call
// only if that call failed through here.
int CTMEngine::Fail(int status, const std::string& why)
{
    m_error = why;
    return status;
}

int CTMEngine::Succeed()
{
    m_error.clear();
    return kOk;
}

int CTMEngine::TM_GetMaxObjects(int* objects, int* second, int* third)
{
    *objects = m_data.maxObjects[0];
    *second = m_data.maxObjects[1];
    *third = m_data.maxObjects[2];
    return kOk;
}

int CTMEngine::TM_SetMaxObjects(int /*flag*/, int objects, int second, int third)
{
    if (objects < 1 || second < 1 || third < 1)
        return Fail(kBadArgument, "object limits must be positive");
    // Deleted records keep their slots and count here: 10 slots, 4 of them deleted, refuse a limit
    // of 9.
    if (static_cast<std::size_t>(objects) < m_data.records.size())
        return Fail(kLimit, "the project holds more records than the new limit");
    m_data.maxObjects[0] = objects;
    m_data.maxObjects[1] = second;
    m_data.maxObjects[2] = third;
    return kOk;
}

std::string CTMEngine::LockPath(const std::string& path) const
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A dot counts as the start of an extension only after the last slash: "/a/site.dat" gives
    // "/a/site.plk", while "/a/job.v2/site" gives "/a/job.v2/site.plk".
    const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasDot ? path.substr(0, dot) : path) + ".plk";
}

void CTMEngine::DropLock()
{
    // The file is removed only by the engine that wrote it, and only if the path still leads to
    // the file that is locked. This happens before Release, while the lock still keeps others out.
    // A reader sharing another process's lock just lets go of it.
    if (m_lock.IsHeld() && m_lockOwned && m_lock.StillNamesFile())
    {
        std::error_code ec;
        std::filesystem::remove(m_lock.GetPath(), ec);
    }
    m_lock.Release();
    m_lockOwned = false;
}

int CTMEngine::ClaimLock(const std::string& path, bool forWrite, int* lockStatus)
{
    const std::string lockPath = LockPath(path);
    const std::string owner = UserAtHost();
    const std::string text = owner + "\n" + (forWrite ? "Locked for Write" : "Locked for Read") + "\n";
    // A lock of our own on the same file is converted in place instead of being dropped and taken
    // again. TM_WriteProject relies on this to go back to a read lock after the save.
    if (m_lock.IsHeld() && m_lockOwned && m_lock.GetPath() == lockPath && m_lock.StillNamesFile())
    {
        *lockStatus = kNotLocked;
        if (!m_lock.Change(forWrite) || !m_lock.Rewrite(text))
            return Fail(kLocked, "Lock file " + lockPath + " is held by another process");
        return kOk;
    }
    DropLock();
    std::error_code ec;
    if (std::filesystem::exists(lockPath, ec))
    {
        switch (Platform::CFileLock::Probe(lockPath))
        {
        case Platform::FileLockState::kShared:
            *lockStatus = kTempLockedRead;
            break;
        case Platform::FileLockState::kExclusive:
            *lockStatus = kTempLockedWrite;
            break;
        // The file exists but no process holds it. Its first line tells whether this user on this
        // host wrote it; in both cases the code below goes on to take the file over.
        case Platform::FileLockState::kNone:
            *lockStatus = FirstLine(lockPath) == owner ? kLockedLocalUser : kLockedOtherUser;
            break;
        }
        if (*lockStatus == kTempLockedRead || *lockStatus == kTempLockedWrite)
        {
            if (forWrite)
                return Fail(kLocked, "Project " + path + " is locked by another process (" + lockPath + ")");
            // A reader shares the lock of the process that holds the project.
            m_lock.Acquire(lockPath, false);
            return kOk;
        }
    }
    else
        *lockStatus = kNotLocked;
    if (!m_lock.Acquire(lockPath, forWrite) || !m_lock.Rewrite(text))
    {
        m_lock.Release();
        *lockStatus = kLockFileError;
        // Only a writer needs the lock. A reader carries on without it and learns from
        // kLockFileError that it holds none.
        if (forWrite)
            return Fail(kLocked, "Lock file " + lockPath + " cannot be opened");
        return kOk;
    }
    m_lockOwned = true;
    return kOk;
}

int CTMEngine::TM_NewProject(const std::string& path, int* lockStatus)
{
    TM_CloseProject();
    *lockStatus = kNotLocked;
    // Right after a close, a read claim returns kOk on each of its paths, so the outcome is
    // reported through lockStatus alone.
    ClaimLock(path, false, lockStatus);
    // TM_CloseProject leaves maxObjects in m_data, so the limits carry over while everything else
    // starts afresh.
    m_data = EmptyProject(m_data);
    m_path = path;
    m_open = true;
    MarkEdited();
    return Succeed();
}

int CTMEngine::TM_ReadProject(const std::string& path, int* lockStatus)
{
    TM_CloseProject();
    *lockStatus = kNotLocked;
    ProjectData data = EmptyProject(m_data);
    std::string error;
    // Loading into a local keeps a half-read file out of m_data. The previous project is already
    // closed here, so a failed load leaves none open.
    if (!LoadProject(path, data, error))
        return Fail(kFileError, error);
    ClaimLock(path, false, lockStatus);
    m_data = std::move(data);
    m_path = path;
    m_open = true;
    m_dirty = false;
    return Succeed();
}

int CTMEngine::TM_WriteProject(int /*flag*/, const std::string& path, int* lockStatus)
{
    *lockStatus = kNotLocked;
    if (!m_open)
        return Fail(kNoProject, "no project is open");
    if (const int status = ClaimLock(path, true, lockStatus); status != kOk)
        return status;
    std::string error;
    const bool saved = SaveProject(path, m_data, error);
    int ignored = 0;
    // Steps down to a read lock whether or not the save worked. The status goes to a dummy so the
    // caller keeps the one from the write claim.
    ClaimLock(path, false, &ignored);
    if (!saved)
        return Fail(kFileError, error);
    m_path = path;
    m_dirty = false;
    return Succeed();
}

// Discards the contents without saving. It must also work with no project open, because the
// destructor, TM_NewProject and TM_ReadProject call it unconditionally.
int CTMEngine::TM_CloseProject()
{
    DropLock();
    m_polysegs.clear();
    m_dtms.clear();
    m_dtmHandles.clear();
    m_undo.clear();
    m_open = false;
    m_dirty = false;
    m_statusMark = -1;
    m_data.records.clear();
    m_data.pointRecords.clear();
    m_data.highestPointNumber = 0;
    m_data.layers.clear();
    m_data.images.clear();
    return kOk;
}

int CTMEngine::TM_SetDirtyFlag(int dirty)
{
    m_dirty = dirty != 0;
    return kOk;
}

int CTMEngine::TM_IsProjectDirty(int* dirty)
{
    *dirty = m_dirty ? 1 : 0;
    return m_open ? kOk : Fail(kNoProject, "no project is open");
}

int CTMEngine::TM_SetAppVersion(int application, int version)
{
    m_data.appId = application;
    m_data.appVersion = version;
    return kOk;
}

int CTMEngine::TM_GetEngineVersion(int* version)
{
    *version = kEngineVersion;
    return kOk;
}

int CTMEngine::TM_GetDbaseVersion(int* version)
{
    *version = kDbaseVersion;
    return kOk;
}

// Loads the file into a local project, so the open one is not disturbed. On failure the caller
// gets twelve zeros, and values[0] is 1 only after a successful load.
int CTMEngine::TM_ReadProjectHeader(const std::string& path, int values[12])
{
    std::fill(values, values + 12, 0);
    ProjectData data;
    std::string error;
    if (!LoadProject(path, data, error))
        return Fail(kFileError, error);
    values[0] = 1;
    values[1] = ReadProjectVersion(path) * 100;
    values[2] = static_cast<int>(data.layers.size());
    values[3] = static_cast<int>(data.records.size());
    // Each comparison adds 0 or 1. Records of other types, such as blocks, are part of values[3]
    // but of none of these four counts.
    for (const Record& r : data.records)
    {
        values[4] += r.type == kPoint;
        values[5] += r.type == kSet;
        values[6] += r.type == kPline;
        values[7] += r.type == kText;
    }
    values[8] = data.appId;
    values[9] = data.appVersion;
    values[10] = static_cast<int>(data.images.size());
    return Succeed();
}

int CTMEngine::TM_SetUserSettings(int item, int value)
{
    if (item < 0 || item > 3)
        return Fail(kBadArgument, "unknown user setting");
    m_userSettings[item] = value;
    return kOk;
}

int CTMEngine::TM_GetUnitSettings(UnitSettings* units)
{
    *units = m_data.units;
    return m_open ? kOk : Fail(kNoProject, "no project is open");
}

int CTMEngine::TM_SetUnitSettings(const UnitSettings& units)
{
    if (!m_open)
        return Fail(kNoProject, "no project is open");
    // Written as a negated comparison so that NaN is refused along with zero and negative scales.
    if (!(units.doubles[0] > 0.0))
        return Fail(kBadArgument, "the unit scale must be positive");
    m_data.units = units;
    MarkEdited();
    return kOk;
}

int CTMEngine::TM_GetLinkSettings(LinkSettings* links)
{
    *links = m_data.links;
    return m_open ? kOk : Fail(kNoProject, "no project is open");
}

int CTMEngine::TM_SetLinkSettings(const LinkSettings& links)
{
    if (!m_open)
        return Fail(kNoProject, "no project is open");
    m_data.links = links;
    MarkEdited();
    return kOk;
}

} // namespace Kve::TM
