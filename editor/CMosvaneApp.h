#pragma once
// The editor library's application object: what the library sets up once
// per process when it is first used, and its help.

#include <functional>
#include <string>

class CMosvaneApp
{
public:
    /// The name the editor's settings are kept under.
    static constexpr const char* ApplicationName = "Mosvane";

    /// Start of a call: sets up nothing that outlives the call (no signal
    /// handlers, no threads). True.
    static bool InitInstance();

    /// The folder of the loaded library (or program) holding this code, or
    /// the module SetModule named, without a trailing separator.
    static std::string GetModuleFolder();
    /// The editor library names itself by an address of its code: the
    /// editor's own code is a library of its own below it.
    static void SetModule(const void* address);

    /// The help page of a context id: "<help folder>/<id>.html" when it
    /// exists, else the folder's "index.html".
    static std::string GetHelpPage(const std::string& helpFolder, unsigned contextId,
                                   const std::function<bool(const std::string&)>& exists);

    /// Opens the help page of the context id in the desktop's viewer; false
    /// when nothing could be opened.
    static bool WinHelp(unsigned contextId);
};
