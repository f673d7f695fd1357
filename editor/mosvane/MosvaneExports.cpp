// The library's two entry points, C linkage, exported by name.

#include "editor/MosvaneCalls.h"

#include <QWidget>

extern "C" __attribute__((visibility("default"))) int InvokeMosvane(EditorRequest* request, QWidget* parent)
{
    return RunEditorRequest(request, parent);
}

extern "C" __attribute__((visibility("default"))) int InvokeFormatSpecifier(FormatSpecifierRequest* request)
{
    return RunFormatSpecifierRequest(request);
}
