#pragma once
// The layout editor library, loaded at run time from the program's own
// folder by absolute path. Without it the pages disable the commands that
// call it.
#include <cstdint>
#include <string>

#include "editor/EditorRequest.h"

namespace Kve::Wizard {

class MosvaneLibrary {
 public:
  using InvokeMosvaneFn = int (*)(EditorRequest*, void* parent);
  using InvokeFormatSpecifierFn = int (*)(FormatSpecifierRequest*);

  // "libmosvane.so" in the folder of the running program.
  static std::string DefaultPath();
  explicit MosvaneLibrary(const std::string& path = DefaultPath());
  ~MosvaneLibrary();
  MosvaneLibrary(const MosvaneLibrary&) = delete;
  MosvaneLibrary& operator=(const MosvaneLibrary&) = delete;

  bool IsLoaded() const { return m_mosvane != nullptr; }
  bool HasFormatSpecifier() const { return m_format != nullptr; }
  // -1 when the library is not there.
  int InvokeMosvane(EditorRequest& request, void* parent) const;
  int InvokeFormatSpecifier(FormatSpecifierRequest& request) const;

  static constexpr const char* kNotInstalled = "The layout editor is not installed";

 private:
  void* m_handle = nullptr;
  InvokeMosvaneFn m_mosvane = nullptr;
  InvokeFormatSpecifierFn m_format = nullptr;
};

// An editor request as the layout page fills it: every text empty, the
// layout file, the template database and point-data file, kind 0 (export),
// item and sub-item index -1 and the flags (0 edit, 1 raw-survey generator,
// 2 KML generator). A text too long for its field leaves the field empty.
EditorRequest MakeLayoutEditorRequest(const std::string& layout, const std::string& templateDatabase,
                                      const std::string& pointData, std::uint32_t flags);

}  // namespace Kve::Wizard
