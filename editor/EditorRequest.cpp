#include "editor/EditorRequest.h"

#include <cstring>

EditorRequest MakeEditorRequest()
{
    EditorRequest request;
    std::memset(&request, 0, sizeof request);
    request.Kind = -1;
    request.ItemIndex = -1;
    request.SubItemIndex = -1;
    request.Flags = 0;
    return request;
}

bool WriteFixedText(char* field, std::size_t size, const std::string& text)
{
    if (size == 0)
        return false;
    if (text.size() >= size)
    {
        field[0] = '\0';
        return false;
    }
    std::memcpy(field, text.c_str(), text.size() + 1);
    return true;
}
