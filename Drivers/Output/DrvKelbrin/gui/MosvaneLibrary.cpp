/*
 * Loads the editor library once and finds its two entry points by name. A failure is kept as a
 * reason text instead of being thrown, and a call without its entry point returns 0.
 */
#include "Drivers/Output/DrvKelbrin/gui/MosvaneLibrary.h"

#include "core/ProgramInfo.h"
#include "editor/EditorRequest.h"

#include <dlfcn.h>

namespace Kve::Udp
{

MosvaneLibrary::MosvaneLibrary(const std::string& path)
{
    std::string file = path;
    if (file.empty())
    {
        file = Kve::GetModulePath(true);
        if (!file.empty() && file.back() != '/') file += '/';
        file += "libmosvane.so";
    }
    // RTLD_NOW makes unresolved symbols fail here, where dlerror can explain them, not in a later
    // call.
    handle_ = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
    {
        reason_ = QStringLiteral("The layout editor is not installed (%1)").arg(QString::fromLocal8Bit(::dlerror()));
        return;
    }
    editor_ = reinterpret_cast<EditorCall>(::dlsym(handle_, "InvokeMosvane"));
    format_ = reinterpret_cast<FormatCall>(::dlsym(handle_, "InvokeFormatSpecifier"));
    if (!IsLoaded()) reason_ = QStringLiteral("%1 is not the layout editor").arg(QString::fromStdString(file));
}

MosvaneLibrary::~MosvaneLibrary()
{
    // Both function pointers end with the handle.
    if (handle_) ::dlclose(handle_);
}

int MosvaneLibrary::InvokeMosvane(EditorRequest& request, QWidget* parent) const
{
    return editor_ ? editor_(&request, parent) : 0;
}

int MosvaneLibrary::InvokeFormatSpecifier(FormatSpecifierRequest& request) const
{
    return format_ ? format_(&request) : 0;
}

} // namespace Kve::Udp
