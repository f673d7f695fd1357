/*
 * Turns a caller's request record into a modal editor window and its outcome back into the record.
 * Each run checks the record and the application, initialises the app, installs the two message
 * handler scopes, and only then builds its window. Data goes back into the record only after OK; a
 * cancelled run leaves it as the caller filled it.
 */
#include "editor/MosvaneCalls.h"

#include "editor/CMosvaneApp.h"
#include "editor/CMosvaneDlg.h"
#include "editor/CSheetFormatSpecifier.h"
#include "session/CProjectSettings.h"
#include "ui/MessageBoxHandler.h"
#include "ui/ProgramMessageHandler.h"

#include <QApplication>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace
{

// The cast gives null both without an application object and for a plain QCoreApplication, so a
// console process is turned away as well.
bool HaveWidgetApplication()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Any kind other than 0 and 3 gets an empty folder.
std::string DefaultFolderOfLayoutKind(const CProjectSettings& project, int layoutKind)
{
    if (layoutKind == 0)
        return project.GetExportFolder(false);
    if (layoutKind == 3)
        return project.GetFolder(0x800, false);
    return {};
}

} // namespace

int ParseEventMask(const char* text)
{
    errno = 0;
    // Parsing in 64 bits lets the clamps below see the overflow: "3000000000" becomes 2147483647
    // instead of wrapping negative. Base 10 stops at the x of "0x10", which gives 0.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

void WriteBackEditorResult(EditorRequest& request, int result, const std::string& layoutPath)
{
    if (result == 1)
        WriteFixedText(request.ResultPath, layoutPath);
}

int RunEditorRequest(EditorRequest* request, QWidget* parent)
{
    if (!request)
        return 3;
    if (!HaveWidgetApplication())
        return -1;
    CMosvaneApp::InitInstance();
    // The library may carry a core of its own: its messages go to the
    // program's handler, and only a program that offers none gets boxes
    // of the library's making.
    const Kve::ProgramMessageHandlerScope programMessages;
    const Kve::MessageBoxHandlerScope messageBoxes(true);
    // Declared after both scopes and so destroyed before them: the handlers stay in place for the
    // dialog's whole life.
    CMosvaneDlg dialog(request, parent);
    const int result = dialog.DoModal();
    WriteBackEditorResult(*request, result, dialog.GetLayoutPath());
    return result;
}

int RunFormatSpecifierRequest(FormatSpecifierRequest* request)
{
    if (!request)
        return 3;
    if (!HaveWidgetApplication() || !CSheetFormatSpecifier::IsValidKind(request->Kind))
        return -1;
    CMosvaneApp::InitInstance();
    const Kve::ProgramMessageHandlerScope programMessages;
    const Kve::MessageBoxHandlerScope messageBoxes(true);
    CSheetFormatSpecifier sheet(request->Kind, 0, nullptr);
    CProjectSettings project(0, 1);
    sheet.projectSettings = &project;
    if (request->Kind == CSheetFormatSpecifier::FileNameKind)
    {
        sheet.fullFileText = ReadFixedText(request->Text);
        sheet.layoutPath = ReadFixedText(request->LayoutPath);
        sheet.defaultFolder = DefaultFolderOfLayoutKind(project, request->LayoutKind);
        sheet.utcTime = request->UtcTime != 0;
        sheet.staticTime = request->StaticTime != 0;
    }
    else if (request->Kind == CSheetFormatSpecifier::EventKind)
    {
        const std::string text = ReadFixedText(request->Text);
        sheet.eventMask = ParseEventMask(text.c_str());
    }
    // Whatever is not Accepted counts as 2, closing the window included.
    const int result = sheet.exec() == QDialog::Accepted ? 1 : 2;
    if (result != 1)
        return result;
    // Kinds without a branch here still return 1, with the record unchanged.
    if (request->Kind == CSheetFormatSpecifier::FileNameKind)
    {
        WriteFixedText(request->Text, sheet.fullFileText);
        request->UtcTime = sheet.utcTime ? 1 : 0;
        request->StaticTime = sheet.staticTime ? 1 : 0;
    }
    else if (request->Kind == CSheetFormatSpecifier::EventKind)
        WriteFixedText(request->Text, std::to_string(sheet.eventMask));
    return result;
}
