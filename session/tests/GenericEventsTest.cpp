// Generic driver events: type bits, links and their renumbering, moving,
// sequences and link checks.
#include <gtest/gtest.h>

#include "session/CGenericEventList.h"

namespace {

// Builds a list with exactly the ids given. Adding does not renumber, so tests can start with gaps
// such as 1, 5, 9.
CGenericEventList Events(std::initializer_list<std::int32_t> ids)
{
    CGenericEventList list;
    for (std::int32_t id : ids) {
        auto e = std::make_unique<CGenericEvent>();
        e->id = id;
        list.Add(std::move(e));
    }
    return list;
}

// Links two events in both directions. Both ids must be in the list, because the results of Find
// are used unchecked.
void Link(CGenericEventList& list, std::int32_t a, std::int32_t b)
{
    list.Find(a)->AddLinkedId(b);
    list.Find(b)->AddLinkedId(a);
}

// The ids in list order, which shows moves and renumbering in one comparison.
std::vector<std::int32_t> Ids(const CGenericEventList& list)
{
    std::vector<std::int32_t> ids;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        ids.push_back(list.At(i).id);
    return ids;
}

using Links = std::vector<std::int32_t>;

} // namespace

TEST(GenericEvent, TypeTextAndMask)
{
    struct Case { std::int32_t type; const char* text; bool mask; };
    // Type is a set of bits, and the text names them from the lowest up: 0x4A is 0x02 + 0x08 +
    // 0x40, so "S,LN,LC". No bits give "None", but an unnamed bit such as 0x80 gives an empty
    // text. Taking the C bit from 0x0D leaves 0x0C, which no longer matches the mask.
    for (const Case& c : {Case{0, "None", false}, Case{0x05, "C,E", true}, Case{0x4A, "S,LN,LC", true},
                          Case{0x80, "", false}, Case{0x08, "LN", true}, Case{0x0D, "C,E,LN", true},
                          Case{0x0C, "E,LN", false}, Case{0x06, "S,E", false}}) {
        CGenericEvent e;
        e.type = c.type;
        EXPECT_EQ(e.GetTypeText(), c.text) << c.type;
        EXPECT_EQ(e.MatchesTypeMask(), c.mask) << c.type;
    }
}

TEST(GenericEvent, LinkedIdsAndAssignment)
{
    CGenericEvent e;
    e.AddLinkedId(4);
    e.AddLinkedId(7);
    e.AddLinkedId(4);
    EXPECT_EQ(e.linkedIds, (Links{4, 7}));
    // Setting the list directly goes round the duplicate check of AddLinkedId. Removing 4 then
    // takes out the first 4 alone and leaves the second.
    e.linkedIds = {4, 7, 4};
    e.RemoveLinkedId(4);
    EXPECT_EQ(e.linkedIds, (Links{7, 4}));
    // Assigning an event to itself must not empty its links.
    e = e;
    EXPECT_EQ(e.linkedIds, (Links{7, 4}));
    CGenericEvent copy(e);
    EXPECT_EQ(copy.linkedIds, e.linkedIds);
    e.Reset();
    EXPECT_EQ(e.id, -1);
    EXPECT_TRUE(e.linkedIds.empty());

    CGenericEventClassList classes, other;
    for (int i = 0; i < 2; ++i)
        classes.Add(std::make_unique<CGenericEventClass>());
    for (int i = 0; i < 3; ++i)
        other.Add(std::make_unique<CGenericEventClass>());
    // CopyFrom appends: 2 classes plus 3 copied make 5. The counter, however, ends at 3, the size
    // of the source, and so is not the length of the list.
    classes.CopyFrom(&other);
    EXPECT_EQ(classes.GetCount(), 5u);
    EXPECT_EQ(classes.counter, 3);
}

TEST(GenericEventList, RemovingRenumbersAndKeepsLinksOnTheirEvents)
{
    auto list = Events({1, 2, 3, 4, 5});
    Link(list, 2, 4);
    // Events 4 and 5 move down to ids 3 and 4, and the link between 2 and 4 must become one
    // between 2 and 3.
    EXPECT_TRUE(list.Remove(3));
    EXPECT_EQ(Ids(list), (Links{1, 2, 3, 4}));
    EXPECT_EQ(list.Find(2)->linkedIds, (Links{3}));
    EXPECT_EQ(list.Find(3)->linkedIds, (Links{2}));

    auto sparse = Events({1, 5, 9});
    // No event has id 4, so the result is false, yet the list is renumbered all the same, from 1,
    // 5, 9 to 1, 2, 3.
    EXPECT_FALSE(sparse.Remove(4));
    EXPECT_EQ(Ids(sparse), (Links{1, 2, 3}));
    EXPECT_EQ(sparse.counter, 3);
}

TEST(GenericEventList, RemovingAnEventDropsTheLinksToIt)
{
    auto list = Events({1, 2, 3, 4});
    Link(list, 2, 3);
    Link(list, 2, 4);
    // Links to the removed event must go before the ids close up. Done the other way round, the
    // old link to 3 could not be told from the new link to the former event 4.
    ASSERT_TRUE(list.Remove(3));
    // Event 4 now has id 3; event 2 must link only it, and it only event 2.
    EXPECT_EQ(list.Find(2)->linkedIds, (Links{3}));
    EXPECT_EQ(list.Find(3)->linkedIds, (Links{2}));
    EXPECT_TRUE(list.Find(1)->linkedIds.empty());

    auto pair = Events({1, 2, 3, 4});
    Link(pair, 2, 3);
    ASSERT_TRUE(pair.Remove(3));
    EXPECT_TRUE(pair.Find(2)->linkedIds.empty()) << "no link to the event that took id 3";
    EXPECT_TRUE(pair.Find(3)->linkedIds.empty());
}

TEST(GenericEventList, MovingSwapsIdsAndLinksFollow)
{
    auto list = Events({1, 2, 3});
    list.Find(2)->eventCode = "second";
    list.Find(3)->AddLinkedId(2);
    // The two neighbours change places and ids, so ids stay in list order. Event 3's link to 2
    // becomes 1, because it follows the event and not the number.
    ASSERT_TRUE(list.MoveUp(2));
    EXPECT_EQ(list.At(0).eventCode, "second");
    EXPECT_EQ(list.At(0).id, 1);
    EXPECT_EQ(list.At(1).id, 2);
    EXPECT_EQ(list.Find(3)->linkedIds, (Links{1}));
    // The first event cannot go up, the last cannot go down, and an unknown id such as 8 is
    // refused as well.
    EXPECT_FALSE(list.MoveUp(1));
    EXPECT_FALSE(list.MoveDown(3));
    EXPECT_FALSE(list.MoveDown(8));
    ASSERT_TRUE(list.MoveDown(1));
    EXPECT_EQ(list.At(1).eventCode, "second");
    EXPECT_EQ(list.Find(3)->linkedIds, (Links{2}));
}

TEST(GenericEventList, Sequences)
{
    auto list = Events({1, 2, 3, 4});
    // The third event gets class 8 and interrupts the events of class 7, so numbering has to skip
    // it.
    for (std::size_t i = 0; i < 4; ++i)
        list.At(i).classId = i == 2 ? 8 : 7;
    CGenericEventClassList classes;
    auto sequential = std::make_unique<CGenericEventClass>();
    sequential->id = 7;
    sequential->sequential = 1;
    classes.Add(std::move(sequential));
    auto plain = std::make_unique<CGenericEventClass>();
    plain->id = 8;
    classes.Add(std::move(plain));
    list.At(2).sequenceNumber = 5;
    // Events of a sequential class are numbered from 1 in list order, here 1, 2 and 3 at places 0,
    // 1 and 3. Events of the other class are set to 0, which wipes the 5.
    list.Resequence(classes);
    EXPECT_EQ(list.At(0).sequenceNumber, 1);
    EXPECT_EQ(list.At(3).sequenceNumber, 3);
    EXPECT_EQ(list.At(2).sequenceNumber, 0);
    EXPECT_EQ(list.FindNextInSequence(7, 0), nullptr);
    EXPECT_EQ(list.FindNextInSequence(7, 1), &list.At(1));
    // After the last number the sequence starts again at 1. Number 0 means no sequence and finds
    // nothing.
    EXPECT_EQ(list.FindNextInSequence(7, 3), &list.At(0));
    EXPECT_EQ(list.FindNextInSequence(8, 1), nullptr);
}

TEST(GenericEventList, LinkChecks)
{
    auto list = Events({1, 2, 3, 5});
    list.Find(1)->type = kEventTypeC;
    list.Find(3)->type = kEventTypeS;
    std::int32_t id = -5;
    // Event 3, of type S, has no link and is the one reported. The unlinked event 1 of type C is
    // not.
    EXPECT_FALSE(list.ValidateLinks(id));
    EXPECT_EQ(id, 3);
    list.Find(3)->AddLinkedId(1);
    EXPECT_TRUE(list.ValidateLinks(id));
    // Success sets the id to 0. A link from event 3 alone is enough; event 1 has none back.
    EXPECT_EQ(id, 0);

    list.Find(1)->linkedIds = {7, 8};
    list.RemoveDanglingLinks();
    EXPECT_TRUE(list.Find(1)->linkedIds.empty());

    list.Find(2)->linkedIds = {3};
    list.Find(5)->AddLinkedId(2);
    // The list of the event passed in decides: 3 is on it and gains the link back to 2, while 5 is
    // not and loses its link.
    list.SyncLinks(*list.Find(2));
    EXPECT_TRUE(list.Find(3)->HasLinkedId(2));
    EXPECT_FALSE(list.Find(5)->HasLinkedId(2));
    EXPECT_FALSE(list.HasAction());
    list.Find(5)->action = 2;
    EXPECT_TRUE(list.HasAction());

    CGenericEventList copy;
    copy.CopyFrom(&list);
    EXPECT_EQ(copy.GetCount(), 4u);
    EXPECT_EQ(copy.counter, 4);
    EXPECT_EQ(copy.Find(3)->linkedIds, list.Find(3)->linkedIds);
}
