// CTMProjectFile: fields, opening, importing, writing and closing.
#include "cad/engine/CTMProjectFile.h"

#include "core/FileUtilities.h"
#include "core/MessageNotifier.h"
#include "core/ProgramInfo.h"
#include "core/StringUtilities.h"

#include <strings.h>

#include <filesystem>
#include <cstring>
#include <fstream>

using namespace Kve::TM;

namespace
{

const char* const kTemplateName = "Template.pro";
const char* const kSurveyLinesLayer = "SURVEYLINES";

bool EndsWithNoCase(const std::string& text, const std::string& ending)
{
    // The length test must come first: with a longer ending, the subtraction would move the
    // pointer before the start of the text.
    return text.size() >= ending.size() &&
           strcasecmp(text.c_str() + text.size() - ending.size(), ending.c_str()) == 0;
}

bool FileExists(const std::string& path)
{
    // The error code overload does not throw, so a path that cannot be queried counts as absent.
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::string FolderOf(const std::string& path)
{
    // Either kind of slash ends the folder and stays in the result, so a file name can be appended
    // directly: "jobs/a.pro" gives "jobs/", a bare "a.pro" gives an empty string.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

CTMProjectFile::CTMProjectFile(const char* path, int loadAttributeDefinitions, int showMessages,
                               int createDefaultLayer)
{
    Open(path, loadAttributeDefinitions, showMessages, createDefaultLayer);
}

CTMProjectFile::~CTMProjectFile()
{
    m_viewPorts.clear();
    // The project is closed while its context still exists. Both steps are guarded because Open
    // can return before there is an engine or a handle.
    if (m_engine)
        m_engine->TM_CloseProject();
    if (m_hContext)
        TM_ContextDestroy(m_hContext);
}

int CTMProjectFile::Show(const std::string& text, int type)
{
    return Kve::ShowMessage(text, "", type);
}

void CTMProjectFile::Open(const char* path, int loadAttributeDefinitions, int showMessages,
                          int createDefaultLayer)
{
    m_nLastError = TM_ContextCreate(&m_hContext);
    m_engine = TM_GetEngine(m_hContext);
    if (m_nLastError == 0 && m_engine)
    {
        int a = 0, b = 0, c = 0;
        m_engine->TM_GetMaxObjects(&a, &b, &c);
        m_nLastError = m_engine->TM_SetMaxObjects(0, 9999999, 9999999, 500);
    }
    if (m_nLastError != 0 || !m_engine)
    {
        // A missing engine with a zero status is turned into kBadArgument, so m_nLastError is
        // non-zero on this exit. A constructor returns no status, so callers have to look at that
        // field.
        m_nLastError = m_nLastError ? m_nLastError : kBadArgument;
        if (showMessages)
            Show("Could not create a context handle to open a TM project file", Kve::kMbIconError);
        return;
    }
    m_szPath = path && std::strlen(path) >= 4 ? path : kTemplateName;

    bool isNew = false;
    if (FileExists(m_szPath))
    {
        // Each import test returns true once it recognises the extension, even if creating the
        // project failed, so a drawing is never read as a project. When the first test declines,
        // m_szPath is unchanged for the second.
        if (!ImportDwgOnOpen() && !ImportDgnOnOpen())
        {
            ReleaseStaleLock();
            m_nLastError = m_engine->TM_ReadProject(m_szPath, &m_nLockStatus);
        }
        // A lock held elsewhere is reported even when the read returned 0. Such a project still
        // opens, since only m_nLastError stops the set-up below.
        if ((m_nLastError != 0 || (m_nLockStatus != kNotLocked && m_nLockStatus != kLockedLocalUser)) &&
            showMessages)
        {
            m_strMessage = Kve::format_string(
                "Could not open project file %s\n\nLock Status: %s\n\n(Check also maximum objects setting, if "
                "status (%d) is not zero)",
                m_szPath.c_str(), GetLockStatusText().c_str(), m_nLastError);
            if (m_nLastError != 0 && !m_engine->TM_ErrorText().empty())
                m_strMessage += "\n\n" + m_engine->TM_ErrorText();
            Show(m_strMessage, Kve::kMbIconError);
        }
    }
    else
    {
        const std::string templatePath = FolderOf(m_szPath) + kTemplateName;
        std::error_code ec;
        // copy_file yields false both when the copy fails and when the target already exists.
        // Either case, like a missing template, falls through to an empty new project. A copied
        // template is not marked new, so it keeps its own layers and units.
        if (FileExists(templatePath) &&
            std::filesystem::copy_file(templatePath, m_szPath, std::filesystem::copy_options::skip_existing, ec))
        {
            ReleaseStaleLock();
            m_nLastError = m_engine->TM_ReadProject(m_szPath, &m_nLockStatus);
        }
        else
        {
            m_nLastError = m_engine->TM_NewProject(m_szPath, &m_nLockStatus);
            isNew = true;
        }
    }
    if (m_nLastError != 0)
        return;

    RegisterDrawingCallbacks();
    m_viewWindow = {};
    LoadAttributeDefinitions(loadAttributeDefinitions);
    m_nView = 0;
    m_nNewLayerColour = m_nNewLayerColour2 = 14;
    if (isNew)
    {
        if (createDefaultLayer)
            SelectSurveyLinesLayer();
        // The settings are read first so that writing them back changes just the two entries set
        // here.
        UnitSettings units;
        m_nLastError = m_engine->TM_GetUnitSettings(&units);
        units.doubles[0] = 1.0;
        units.ints[0] = 77;
        m_nLastError = m_engine->TM_SetUnitSettings(units);
    }
    int layers = 0;
    m_nLastError = m_engine->TM_NumLayers(&layers);
    m_nLayerMark = -1;
    // Layer 0 becomes current only when there is no second layer: one layer gives 0, two or more
    // give 1.
    m_nCurrentLayer = layers >= 2 ? 1 : 0;
    m_dtmLayers.clear();
    m_noDtmLayers.clear();
    ValidateSets();
    DeriveAllRadiiFromRadiusPoints();
    // The flag is cleared after the validation and radius steps, because any change they make
    // would otherwise have IsDirty report a freshly opened project as modified.
    m_nLastError = m_engine->TM_SetDirtyFlag(0);
    m_bUndoArmed = 0;
}

bool CTMProjectFile::ReleaseStaleLock()
{
    // True means that no lock file remains: there was none, or it was removed. False means it
    // could not be read, was empty, carried another state or could not be deleted. Write gives up
    // on false.
    const std::size_t dot = m_szPath.rfind('.');
    if (dot == std::string::npos)
        return true;
    // The lock file sits beside the project under the same stem: "jobs/line1.pro" is checked
    // against "jobs/line1.plk".
    const std::string lockPath = m_szPath.substr(0, dot) + ".plk";
    if (!FileExists(lockPath))
        return true;
    std::ifstream in(lockPath);
    std::string first;
    std::string second;
    if (!in || !std::getline(in, first))
        return false;
    std::getline(in, second);
    // getline strips only the line feed, so a file with CRLF endings would fail the exact
    // comparison below.
    if (!second.empty() && second.back() == '\r')
        second.pop_back();
    // The stream is closed before the removal, as Windows refuses to delete a file opened this
    // way.
    in.close();
    if (second != "Locked for Read")
        return false;
    std::error_code ec;
    return std::filesystem::remove(lockPath, ec);
}

bool CTMProjectFile::ImportOnOpen(const char* extension)
{
    // The result says whether this extension claimed the path, not whether the import succeeded.
    if (!EndsWithNoCase(m_szPath, extension))
        return false;
    // The exchange file's name is saved before m_szPath is replaced, as the importers need it.
    // Cutting three characters relies on each extension being a dot and three letters: "a.DXF"
    // becomes "a.pro".
    const std::string source = m_szPath;
    // The project takes the exchange file's name with ".pro" (the case of
    // the rest of the path is kept: it names the same folder).
    m_szPath = source.substr(0, source.size() - 3) + "pro";
    m_nLastError = m_engine->TM_NewProject(m_szPath, &m_nLockStatus);
    m_nView = 0;
    m_nNewLayerColour = m_nNewLayerColour2 = 14;
    if (m_nLastError != 0)
        return true;
    // This compares the caller's lower-case literal, not the spelling in the path, so a
    // case-sensitive test is enough.
    if (std::strcmp(extension, ".dgn") == 0)
        ImportDgn(source, "", 1, 0, 1, 0);
    else
        ImportDwg(std::strcmp(extension, ".dxf") == 0, source);
    return true;
}

bool CTMProjectFile::ImportDwgOnOpen()
{
    return ImportOnOpen(".dxf") || ImportOnOpen(".dwg");
}

bool CTMProjectFile::ImportDgnOnOpen()
{
    return ImportOnOpen(".dgn");
}

bool CTMProjectFile::Write(const char* newPath, int writeArgument, int showMessages)
{
    // A new path is kept for later calls even if the write fails; null saves to the current path.
    if (newPath)
        m_szPath = newPath;
    // Any other ending is extended, not replaced: "a.dwg" becomes "a.dwg.pro".
    if (!EndsWithNoCase(m_szPath, ".pro") && !EndsWithNoCase(m_szPath, ".~pr"))
        m_szPath += ".pro";
    ValidateSets();
    m_nLastError = m_engine->TM_SetAppVersion(5, 700);
    if (!ReleaseStaleLock())
        return false;
    m_nLastError = m_engine->TM_WriteProject(writeArgument, m_szPath, &m_nLockStatus);
    // Here a lock by the local user is reported too, unlike on opening. The return value depends
    // on the engine status alone.
    if (showMessages && (m_nLastError != 0 || m_nLockStatus != kNotLocked))
    {
        m_strMessage = Kve::format_string("Could not write project file %s\nLock Status: %s", m_szPath.c_str(),
                                          GetLockStatusText().c_str());
        if (m_nLastError != 0 && !m_engine->TM_ErrorText().empty())
            m_strMessage += "\n" + m_engine->TM_ErrorText();
        Show(m_strMessage, Kve::kMbOk);
    }
    return m_nLastError == 0;
}

bool CTMProjectFile::Compress(int showMessage)
{
    m_nLastError = m_engine->TM_SetUserSettings(1, 0);
    m_nLastError = m_engine->TM_CompressProject();
    // The outcome is saved because restoring the setting overwrites m_nLastError. The setting is
    // restored whether or not compression worked, and failing to restore it also counts as
    // failure.
    const bool compressed = m_nLastError == 0;
    m_nLastError = m_engine->TM_SetUserSettings(1, 1);
    if (!compressed || m_nLastError != 0)
    {
        if (showMessage)
            Show("Could not compress current project", Kve::kMbOk);
        return false;
    }
    return true;
}

std::string CTMProjectFile::GetLockStatusText() const
{
    // The field starts at 0, which takes the default branch until the engine reports a status.
    switch (m_nLockStatus)
    {
    case 1:
        return "Not locked";
    case 2:
        return "Lock file cannot be opened";
    case 3:
        return "Locked by local user";
    case 4:
        return "Locked by another user";
    case 5:
        return "Temporarily locked for reading by another process";
    case 6:
        return "Temporarily locked for writing by another process";
    default:
        return "No lock status information available";
    }
}

bool CTMProjectFile::IsDirty()
{
    int dirty = 0;
    m_engine->TM_IsProjectDirty(&dirty);
    return dirty != 0;
}

std::string CTMProjectFile::GetPath(bool folderOnly) const
{
    if (!folderOnly)
        return m_szPath;
    // Without a slash, a drive colon ends the folder: "C:a.pro" gives "C:". With neither, the
    // whole path is returned, where FolderOf would give an empty string.
    std::size_t cut = m_szPath.find_last_of("/\\");
    if (cut == std::string::npos)
        cut = m_szPath.rfind(':');
    return cut == std::string::npos ? m_szPath : m_szPath.substr(0, cut + 1);
}

void CTMProjectFile::SetPath(const std::string& path)
{
    // No file is touched; the next Write with a null path, and ReadProjectHeader, use the new
    // name.
    m_szPath = path;
}

int CTMProjectFile::GetMaxObjects()
{
    int a = 0, b = 0, c = 0;
    m_nLastError = m_engine->TM_GetMaxObjects(&a, &b, &c);
    return a;
}

bool CTMProjectFile::SetMaxObjects(int n)
{
    // The engine call takes all the limits together, so the other two are read first and passed
    // back unchanged.
    int a = 0, b = 0, c = 0;
    m_nLastError = m_engine->TM_GetMaxObjects(&a, &b, &c);
    m_nLastError = m_engine->TM_SetMaxObjects(1, n, b, c);
    return m_nLastError == 0;
}

namespace
{

float VersionOf(int v)
{
    // The integer holds hundredths: 1205 gives 12 + 5 / 100 = 12.05.
    return static_cast<float>(v / 100) + static_cast<float>(v % 100) / 100.0f;
}

} // namespace

float CTMProjectFile::GetVersion(bool engine)
{
    int v = 0;
    m_nLastError = engine ? m_engine->TM_GetEngineVersion(&v) : m_engine->TM_GetDbaseVersion(&v);
    return VersionOf(v);
}

bool CTMProjectFile::ReadProjectHeader(float* version, int* value1, int* value2)
{
    // The header is read from the file at m_szPath. The outputs are filled even on failure, so
    // none of the pointers may be null.
    int values[12] = {};
    m_nLastError = m_engine->TM_ReadProjectHeader(m_szPath, values);
    *version = VersionOf(values[1]);
    *value1 = values[8];
    *value2 = values[9];
    return m_nLastError == 0;
}

bool CTMProjectFile::SetView(int n)
{
    // Views run from 0 to 4; a refused number leaves the current view as it was.
    if (n < 0 || n > 4)
        return false;
    m_nView = n;
    return true;
}

bool CTMProjectFile::LoadAttributeDefinitions(int flag)
{
    if (!flag)
    {
        m_bAttributesReady = 0;
        return false;
    }
    const std::string path = Kve::GetModulePath(true) + "Prevanel.adf";
    if (!FileExists(path))
    {
        m_strMessage = Kve::format_string(
            "Could not find attribute definition file %s\nThis file should be located in the Tovra program folder",
            path.c_str());
        Show(m_strMessage, Kve::kMbOk);
        m_bAttributesReady = 0;
        return false;
    }
    char message[256] = {};
    // A failed load does not return here: the result depends on the definitions the engine lists
    // afterwards.
    if (m_engine->TM_LoadAttribDefFile(path, message) != 0)
    {
        // A damaged file is reported like a missing one, with the reason.
        m_strMessage = m_engine->TM_ErrorText();
        Show(m_strMessage, Kve::kMbOk);
    }
    int n = 0;
    m_engine->TM_GetNumAttribDefs(&n);
    // Indexes from an earlier load may no longer match, so all are reset before the search. Names
    // must match exactly, including case.
    m_nPointDef = m_nLineDef = m_nPointTmlDef = m_nLineTmlDef = m_nCommentsDef = m_nHyperlinkDef = -1;
    for (int i = 0; i < n; ++i)
    {
        std::string name;
        m_engine->TM_AttribIndexName(i, &name);
        if (name == "Point")
            m_nPointDef = i;
        else if (name == "Line")
            m_nLineDef = i;
        else if (name == "PointTML")
            m_nPointTmlDef = i;
        else if (name == "LineTML")
            m_nLineTmlDef = i;
        else if (name == "Comments")
            m_nCommentsDef = i;
        else if (name == "HyperLink")
            m_nHyperlinkDef = i;
    }
    // One complete pair is enough: Point with Line makes the attributes ready, while Point with
    // only LineTML does not.
    m_bAttributesReady = (m_nPointDef >= 0 && m_nLineDef >= 0) || (m_nPointTmlDef >= 0 && m_nLineTmlDef >= 0) ||
                         (m_nCommentsDef >= 0 && m_nHyperlinkDef >= 0);
    return m_bAttributesReady != 0;
}
