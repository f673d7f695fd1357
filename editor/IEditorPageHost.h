#pragma once
// What the editor's pages ask of the editor dialog: the document they edit,
// the title and navigation refreshes, jumps to an item's page, questions
// and the refusal beep. The dialog implements it; tests may too.

#include "editor/EditorDocument.h"

#include <string>

class CRynexItem;
class CSheetFormatSpecifier;

class IEditorPageHost
{
public:
    virtual ~IEditorPageHost() = default;

    virtual EditorDocument Document() = 0;
    virtual void UpdateTitle() = 0;
    /// Refreshes the shortcut bar's item counts (-1: every category).
    virtual void UpdateItemCounts(int category) = 0;
    /// Asks for an item's page later, after the current handler: 1 the
    /// layout overview with the item selected, 2 the item's own page.
    virtual void RequestItemPage(int action, CRynexItem* item) = 0;
    /// A Yes/No question; false only for No.
    virtual bool AskYesNo(const std::string& question) = 0;
    /// An open-file dialog titled `title`, started in `folder` on `name`;
    /// the chosen path, empty when cancelled.
    virtual std::string AskOpenFile(const std::string& title, const std::string& folder, const std::string& name,
                                    const std::string& filter) = 0;
    /// Runs a format specifier sheet modally; its result code.
    virtual int RunSheet(CSheetFormatSpecifier& sheet);
    /// The refusal beep (220 Hz, 100 ms).
    virtual void Beep() = 0;

    /// The request's kind (-1: free editing).
    virtual int RequestKind() const = 0;
    virtual std::string TemplateDatabasePath() const = 0;
    virtual std::string ProjectDatabaseFolder() const = 0;
    /// Lets the user pick another template database; true when loaded.
    virtual bool ChooseTemplateDatabase() = 0;
    /// The general page changed the layout's purpose.
    virtual void TakePurpose(int purpose) = 0;
};
