/*
 * Binds two functions of a shared library at run time and prepares the request that one of them
 * takes. The constructor resolves the pointers, the Invoke methods forward through them or return
 * -1, and the destructor closes the handle, so the pointers are valid only while the object lives.
 */
#include "programs/export/wizard/model/MosvaneLibrary.h"

#include <cstring>
#include <dlfcn.h>
#include <filesystem>

namespace Kve::Wizard {

namespace {

template <std::size_t N>
void PutText(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  // A text of exactly N characters is refused too, because the last zero from the memset must
  // remain as terminator.
  if (text.size() < N) std::memcpy(field, text.data(), text.size());
}

}  // namespace

std::string MosvaneLibrary::DefaultPath() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  // An unreadable link gives an empty path, which the constructor rejects, leaving both pointers
  // null.
  return error ? std::string() : (self.parent_path() / "libmosvane.so").string();
}

MosvaneLibrary::MosvaneLibrary(const std::string& path) {
  // Only an absolute path: the search path must not pick another library.
  if (path.empty() || path.front() != '/') return;
  m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!m_handle) return;
  m_mosvane = reinterpret_cast<InvokeMosvaneFn>(::dlsym(m_handle, "InvokeMosvane"));
  // Each symbol is looked up on its own, so one may be present while the other stays null.
  m_format = reinterpret_cast<InvokeFormatSpecifierFn>(::dlsym(m_handle, "InvokeFormatSpecifier"));
}

MosvaneLibrary::~MosvaneLibrary() {
  if (m_handle) ::dlclose(m_handle);
}

int MosvaneLibrary::InvokeMosvane(EditorRequest& request, void* parent) const {
  return m_mosvane ? m_mosvane(&request, parent) : -1;
}

int MosvaneLibrary::InvokeFormatSpecifier(FormatSpecifierRequest& request) const {
  return m_format ? m_format(&request) : -1;
}

EditorRequest MakeLayoutEditorRequest(const std::string& layout, const std::string& templateDatabase,
                                      const std::string& pointData, std::uint32_t flags) {
  EditorRequest request;
  std::memset(&request, 0, sizeof request);
  PutText(request.LayoutPath, layout);
  PutText(request.TemplateDatabase, templateDatabase);
  PutText(request.PointDataFile, pointData);
  request.Kind = 0;
  request.ItemIndex = -1;
  request.SubItemIndex = -1;
  request.Flags = flags;
  return request;
}

}  // namespace Kve::Wizard
