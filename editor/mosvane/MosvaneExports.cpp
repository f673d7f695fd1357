// The library's two entry points, C linkage, exported by name.

#include "editor/CMosvaneApp.h"
#include "editor/MosvaneCalls.h"

#include <QWidget>

// Each entry point hands CMosvaneApp its own address, a place inside this library, and then runs
// the request; the runner's result goes back to the caller unchanged.
extern "C" __attribute__((visibility("default"))) int InvokeMosvane(EditorRequest* request, QWidget* parent)
{
    CMosvaneApp::SetModule(reinterpret_cast<const void*>(&InvokeMosvane));
    return RunEditorRequest(request, parent);
}

extern "C" __attribute__((visibility("default"))) int InvokeFormatSpecifier(FormatSpecifierRequest* request)
{
    CMosvaneApp::SetModule(reinterpret_cast<const void*>(&InvokeFormatSpecifier));
    return RunFormatSpecifierRequest(request);
}
