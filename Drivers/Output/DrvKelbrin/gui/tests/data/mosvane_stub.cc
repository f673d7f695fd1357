// A stand-in for the layout editor library: records each request in the
// file named by KVE_MOSVANE_STUB_LOG and answers the event selection with
// the mask held in KVE_MOSVANE_STUB_EVENTS.
#include "editor/EditorRequest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

class QWidget;

namespace
{
void Record(const char* line)
{
    if (const char* path = std::getenv("KVE_MOSVANE_STUB_LOG"))
        if (FILE* file = std::fopen(path, "a"))
        {
            std::fprintf(file, "%s\n", line);
            std::fclose(file);
        }
}
} // namespace

extern "C" __attribute__((visibility("default"))) int InvokeMosvane(EditorRequest* request, QWidget*)
{
    char line[1024];
    std::snprintf(line, sizeof line, "editor kind=%d item=%d sub=%d flags=%u path=%.261s database=%.261s",
                  request->Kind, request->ItemIndex, request->SubItemIndex, request->Flags, request->ResultPath,
                  request->TemplateDatabase);
    Record(line);
    return 1;
}

extern "C" __attribute__((visibility("default"))) int InvokeFormatSpecifier(FormatSpecifierRequest* request)
{
    char line[600];
    std::snprintf(line, sizeof line, "format kind=%d sub=%d text=%.261s", request->Kind, request->LayoutKind,
                  request->Text);
    Record(line);
    const char* answer = std::getenv("KVE_MOSVANE_STUB_EVENTS");
    if (!answer) return 0;
    std::snprintf(request->Text, sizeof request->Text, "%s", answer);
    return 1;
}
