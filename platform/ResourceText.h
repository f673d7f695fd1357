#pragma once
// Resource texts by numeric id (Windows-1252). Only the ids the library
// asks for are present; an unknown id gives the empty text.
#include <string>

std::string WKJS_GetString(int id);
