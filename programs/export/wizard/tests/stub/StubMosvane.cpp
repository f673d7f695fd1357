// A stand-in for the layout editor library: records each request it gets
// in the file named by KVE_STUB_MOSVANE_LOG, one line per call.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/EditorRequest.h"

namespace {

std::FILE* Log() {
  const char* path = std::getenv("KVE_STUB_MOSVANE_LOG");
  return path ? std::fopen(path, "a") : nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int InvokeMosvane(EditorRequest* request, void*) {
  std::FILE* log = Log();
  if (!log) return 0;
  std::fprintf(log, "edit|%s|%s|%s|%d|%d|%d|%u\n", ReadFixedText(request->LayoutPath).c_str(),
               ReadFixedText(request->TemplateDatabase).c_str(), ReadFixedText(request->PointDataFile).c_str(),
               request->Kind, request->ItemIndex, request->SubItemIndex, request->Flags);
  std::fclose(log);
  return 1;
}

extern "C" __attribute__((visibility("default"))) int InvokeFormatSpecifier(FormatSpecifierRequest* request) {
  std::FILE* log = Log();
  if (!log) return 0;
  std::fprintf(log, "format|%d|%s|%s\n", request->Kind, ReadFixedText(request->Text).c_str(),
               ReadFixedText(request->LayoutPath).c_str());
  std::fclose(log);
  // A new file name when the test asks for one.
  const char* answer = std::getenv("KVE_STUB_FORMAT_ANSWER");
  if (!answer || std::strlen(answer) >= sizeof request->Text) return 0;
  std::strcpy(request->Text, answer);
  request->UtcTime = 0;
  return 1;
}
