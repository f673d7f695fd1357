#pragma once
// The layout editor library, loaded on demand from the program's folder.
// Without it the wizard still works; only its editor buttons are disabled.
#include <QString>

#include <string>

struct EditorRequest;
struct FormatSpecifierRequest;
class QWidget;

namespace Kve::Udp
{

class MosvaneLibrary
{
public:
    /// Loads `path`; an empty path means libmosvane.so in the program's folder.
    explicit MosvaneLibrary(const std::string& path = std::string());
    ~MosvaneLibrary();
    MosvaneLibrary(const MosvaneLibrary&) = delete;
    MosvaneLibrary& operator=(const MosvaneLibrary&) = delete;

    bool IsLoaded() const { return editor_ != nullptr && format_ != nullptr; }
    /// Why the library is not there (the tooltip of the disabled buttons).
    const QString& Reason() const { return reason_; }

    int InvokeMosvane(EditorRequest& request, QWidget* parent) const;
    int InvokeFormatSpecifier(FormatSpecifierRequest& request) const;

private:
    using EditorCall = int (*)(EditorRequest*, QWidget*);
    using FormatCall = int (*)(FormatSpecifierRequest*);

    void* handle_ = nullptr;
    EditorCall editor_ = nullptr;
    FormatCall format_ = nullptr;
    QString reason_;
};

} // namespace Kve::Udp
