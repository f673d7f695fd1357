// The core XML readers from bytes: CMarkup and CQMarkup with a walk over
// every element and one edit, XmlReader's pull loop and the DOM built on it.

#include "core/CMarkup.h"
#include "core/CQMarkup.h"
#include "core/XmlDom.h"
#include "core/XmlReader.h"
#include "fuzz/FuzzInput.h"

#include <sstream>
#include <stdexcept>

namespace
{

// Works at the document's current position: FindElem steps through the siblings of one level, and
// each element entered is walked by a recursive call.
void Walk(CMarkup& doc, int depth = 0)
{
    // Bounds the stack use on deeply nested input. The outer call is depth 0, so elements are read
    // down to depth 100.
    if (depth > 100)
        return;
    while (doc.FindElem())
    {
        (void)doc.GetTagName();
        (void)doc.GetData();
        for (int i = 0; i < 64; ++i)
        {
            const std::string name = doc.GetAttribName(i);
            if (name.empty())
                break;
            (void)doc.GetAttrib(name);
        }
        while (doc.FindChildElem())
        {
            (void)doc.GetChildTagName();
            (void)doc.GetChildData();
        }
        // The loop above moved the child position, so it is cleared before the descent.
        doc.ResetChildPos();
        if (doc.IntoElem())
        {
            Walk(doc, depth + 1);
            // Pairs with the IntoElem above, so that the next FindElem continues among this
            // element's siblings.
            doc.OutOfElem();
        }
    }
}

// An edit that reports success must leave a document that parses again.
void EditOnce(CMarkup& doc, unsigned choice)
{
    doc.ResetPos();
    if (!doc.FindElem())
        return;
    bool edited = false;
    // The caller passes the input's size as the choice: 10 bytes give 10 % 4 = 2, the text edit of
    // a nested element.
    switch (choice % 4)
    {
    case 0: edited = doc.SetAttrib("Edited", "a&b\t\"c\""); break;
    case 1: edited = doc.AddChildElem("New", "d<e"); break;
    case 2: edited = doc.IntoElem() && doc.FindElem() && doc.SetData("text"); break;
    default: edited = doc.RemoveElem(); break;
    }
    // A document that was refused from the start is exempt, because its edited text need not
    // parse.
    if (edited && doc.IsWellFormed() && !CMarkup(doc.GetDoc()).IsWellFormed())
        throw std::logic_error("an edit broke a well-formed document");
}

void PullAndTree(const std::string& text)
{
    try
    {
        std::istringstream in(text);
        Kve::xml::reader reader(in);
        while (reader.read())
        {
            (void)reader.name();
            (void)reader.value();
            for (int a = 0; a < 64 && reader.move_to_attribute(a); ++a)
                (void)reader.value();
            reader.move_to_element();
        }
    }
    catch (const Kve::xml::reader::parse_error&)
    {
    }
    // A second try block with its own stream and reader, because the loop above used up the first
    // and a parse error there must not skip the tree.
    try
    {
        std::istringstream in(text);
        Kve::xml::reader reader(in);
        Kve::xml::dom tree(reader);
        (void)tree.find_child(tree.root(), "Layout");
    }
    catch (const Kve::xml::reader::parse_error&)
    {
    }
    catch (const std::runtime_error&) // the tree's "too many tags closed"
    {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = KveFuzz::Text(data, size);
    CMarkup doc;
    const bool ok = doc.SetDoc(text);
    // SetDoc's result and IsWellFormed must agree, and a refusal must carry an error text.
    if (ok != doc.IsWellFormed() || (!ok && doc.GetError().empty()))
        throw std::logic_error("a refused document without an error text");
    Walk(doc);
    EditOnce(doc, size);

    const KveFuzz::MemoryFile file(text);
    CQMarkup qdoc;
    if (qdoc.Load(file.Path()))
    {
        Walk(qdoc);
        int value = 0;
        // Walk left the position moved, so the search starts again from the top.
        qdoc.ResetPos();
        if (qdoc.FindElem())
            (void)qdoc.GetAttribInt("Id", value);
        (void)qdoc.RemoveElement("Header");
    }

    PullAndTree(text);
    return 0;
}
