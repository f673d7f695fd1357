// Loads libmosvane.so by name, as the programs do, and runs one request.
//   mosvane_host <library> editor|format <record file> null|noapp|ok|cancel|crash
// The record file holds the raw record; it is written back after the call.
// "ok" and "cancel" press the button of the window the call opens; "crash"
// hands the editor a parent window that is no window, so that the call
// faults inside the library. The call's result is printed on standard
// output.

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QTimer>

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace
{

using EditorCall = int (*)(void*, void*);
using FormatCall = int (*)(void*);

/// Answers every modal window as it comes up: a file dialog (the editor
/// asking for a template database) is cancelled, the call's own window is
/// closed with OK or Cancel.
void CloseModal(bool ok)
{
    QTimer::singleShot(50, [ok] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (qobject_cast<QFileDialog*>(dialog))
            dialog->reject();
        else if (dialog)
            ok ? dialog->accept() : dialog->reject();
        CloseModal(ok);
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: mosvane_host <library> editor|format <record file> null|noapp|ok|cancel|crash\n");
        return 64;
    }
    void* library = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library)
    {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 65;
    }
    const auto editor = reinterpret_cast<EditorCall>(::dlsym(library, "InvokeMosvane"));
    const auto format = reinterpret_cast<FormatCall>(::dlsym(library, "InvokeFormatSpecifier"));
    if (!editor || !format)
    {
        std::fprintf(stderr, "entry points missing\n");
        return 66;
    }
    const bool isEditor = std::strcmp(argv[2], "editor") == 0;
    const std::string mode = argv[4];
    std::vector<char> record;
    {
        std::ifstream in(argv[3], std::ios::binary);
        record.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (record.size() != (isEditor ? 1356u : 532u))
    {
        std::fprintf(stderr, "record of %zu bytes\n", record.size());
        return 67;
    }
    std::unique_ptr<QApplication> app;
    if (mode != "noapp")
        app = std::make_unique<QApplication>(argc, argv);
    if (mode == "ok" || mode == "cancel")
        CloseModal(mode == "ok");
    void* data = mode == "null" ? nullptr : record.data();
    void* parent = mode == "crash" ? reinterpret_cast<void*>(std::uintptr_t{16}) : nullptr;
    const int result = isEditor ? editor(data, parent) : format(data);
    std::ofstream(argv[3], std::ios::binary | std::ios::trunc).write(record.data(), static_cast<std::streamsize>(record.size()));
    std::printf("%d\n", result);
    return 0;
}
