// A library call's messages and the program's handler: forwarded when the
// program's offer comes from another copy of the code (a library with a
// core of its own), left alone when the offer is this copy's own.
#include "ui/ProgramMessageHandler.h"
#include "ui/MessageBoxHandler.h"
#include "GuiTestApp.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::string> g_programSaw;

// Stands in for the program's copy of the offered function.
int OtherCopysMessage(const char* text, const char* caption, int type)
{
    g_programSaw.push_back(std::string(text) + "|" + caption + "|" + std::to_string(type));
    return Kve::kIdNo;
}

void OfferFromAnotherCopy(bool offer)
{
    using Function = int (*)(const char*, const char*, int);
    const Function other = &OtherCopysMessage;
    QCoreApplication::instance()->setProperty(
        "kveProgramMessages", offer ? QVariant(qulonglong(reinterpret_cast<quintptr>(other))) : QVariant());
}

} // namespace

TEST(ProgramMessageHandler, ACallForwardsOnlyToAnotherCopysOfferAndPutsTheHandlerBack)
{
    GuiTestApp();
    int ownAsked = 0;
    const auto previous = Kve::SetMessageHandler([&](const std::string&, const std::string&, int) {
        ++ownAsked;
        return Kve::kIdYes;
    });
    {
        // The offer of this very copy: the core is shared, nothing to do.
        const Kve::MessageBoxHandlerScope programsBoxes;
        Kve::SetMessageHandler([&](const std::string&, const std::string&, int) {
            ++ownAsked;
            return Kve::kIdYes;
        });
        const Kve::ProgramMessageHandlerScope call;
        EXPECT_FALSE(call.Forwarding());
        EXPECT_EQ(Kve::ShowMessage("?", "", Kve::kMbYesNo), Kve::kIdYes);
    }
    EXPECT_EQ(ownAsked, 1);
    {
        const Kve::ProgramMessageHandlerScope call;
        EXPECT_FALSE(call.Forwarding()) << "nothing offered";
    }
    OfferFromAnotherCopy(true);
    {
        const Kve::ProgramMessageHandlerScope call;
        EXPECT_TRUE(call.Forwarding());
        EXPECT_EQ(Kve::ShowMessage("Remove?", "Mosvane", Kve::kMbYesNo | Kve::kMbIconQuestion), Kve::kIdNo);
    }
    OfferFromAnotherCopy(false);
    EXPECT_EQ(g_programSaw, (std::vector<std::string>{"Remove?|Mosvane|36"}));
    EXPECT_EQ(Kve::ShowMessage("?", "", Kve::kMbYesNo), Kve::kIdYes) << "the call's handler stayed";
    EXPECT_EQ(ownAsked, 2);
    Kve::SetMessageHandler(previous);
}
