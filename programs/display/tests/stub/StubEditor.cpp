// A stand-in for the layout editor library: writes what it was asked into
// the file named by KVE_STUB_EDITOR_LOG and answers with the layout file
// named by KVE_STUB_EDITOR_RESULT (the path is left alone without it).
#include "editor/EditorRequest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" __attribute__((visibility("default"))) int InvokeMosvane(EditorRequest* request, void*)
{
    if (const char* path = std::getenv("KVE_STUB_EDITOR_LOG"))
        if (std::FILE* log = std::fopen(path, "a"))
        {
            std::fprintf(log, "%d|%s|%s|%s|%s|%d|%d|%u|%s\n", request->Kind, ReadFixedText(request->LayoutPath).c_str(),
                         ReadFixedText(request->ResultPath).c_str(), ReadFixedText(request->TemplateDatabase).c_str(),
                         ReadFixedText(request->ShortName).c_str(), request->ItemIndex, request->SubItemIndex,
                         request->Flags, ReadFixedText(request->SoundingFile).c_str());
            std::fclose(log);
        }
    const char* answer = std::getenv("KVE_STUB_EDITOR_RESULT");
    if (answer && std::strlen(answer) < sizeof request->ResultPath)
        std::strcpy(request->ResultPath, answer);
    return 1;
}
