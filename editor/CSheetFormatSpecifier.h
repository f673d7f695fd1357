#pragma once
// The modal sheet in which one formatting aspect of an item or an output is
// edited. It shows exactly one page, chosen by its kind; the caller fills
// the page's members before showing it and reads them back after OK. This
// is the sheet with the file-name and event members the library's export
// exchanges; the pages' own editing grows page by page.

#include <QDialog>

#include <cstdint>
#include <string>

class CFormatPage;
class CProjectSettings;

class CSheetFormatSpecifier : public QDialog
{
    Q_OBJECT
public:
    static constexpr int FileNameKind = 7;
    static constexpr int EventKind = 9;
    static constexpr int LastKind = 10;

    /// `itemFlags` bit 32 marks an item with an integer value.
    CSheetFormatSpecifier(int kind, std::uint32_t itemFlags, QWidget* parent);

    /// The kind names one of the eleven pages.
    static bool IsValidKind(int kind) { return kind >= 0 && kind <= LastKind; }
    /// The tab caption of a kind's page; empty outside 0 to 10.
    static const char* PageCaption(int kind);

    int GetKind() const { return m_kind; }
    bool IsIntegerItem() const { return m_integerItem; }

    /// Runs the sheet: OK lets the page write its members.
    int exec() override;
    bool event(QEvent* event) override;
    /// OK: the page may refuse and keep the sheet open.
    void accept() override;
    void reject() override;

    /// The page of the kind, whose members the caller fills and reads;
    /// null for a kind without a page.
    CFormatPage* GetPage() const { return m_page; }
    template <class Page> Page* GetPage() const { return dynamic_cast<Page*>(m_page); }

    // Kinds 0 to 3: the format specifier.
    std::string formatText;
    /// Borrowed; set by every caller before showing.
    const CProjectSettings* projectSettings = nullptr;
    /// Kind 6: what the translated item is (set by the property window).
    std::int32_t translatorContext[2] = {0, 0};

    // File-name page (kind 7).
    std::string fullFileText;
    std::string layoutPath;
    std::string defaultFolder;
    bool utcTime = false;
    bool staticTime = false;
    /// A character typed on the cell that opened the sheet: the pattern
    /// field takes it as its first typing (0: none).
    char typedFirst = 0;
    // Event page (kind 9).
    std::int32_t eventMask = 0;

private:
    void BuildPage();

    int m_kind;
    bool m_integerItem;
    CFormatPage* m_page = nullptr;
};
