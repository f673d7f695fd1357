// Object ids and cursors over CAD trees.

#include "cad/model/Cursor.h"
#include "cad/model/ObjectIds.h"

#include <gtest/gtest.h>

#include <set>

using namespace Kve::cad;

namespace
{
// Builds a root with one point per listed id, in the given order. The root's id defaults to 0, so
// it takes part in the duplicate and missing id cases.
std::unique_ptr<group> tree_with_ids(std::vector<std::uint32_t> childIds, std::uint32_t rootId = 0)
{
    auto root = std::make_unique<group>();
    root->id = rootId;
    for (auto id : childIds)
        root->add_point({}).id = id;
    return root;
}

// The root is visited before its children, so its id comes first in the result.
std::vector<std::uint32_t> ids_in_order(const primitive& root)
{
    std::vector<std::uint32_t> ids;
    function_call_visitor v([&](const primitive& o) { ids.push_back(o.id); });
    root.accept(v);
    return ids;
}
} // namespace

TEST(ObjectIds, RepairAndAssignOnSpecTrees)
{
    auto t = tree_with_ids({0, 0, 0});
    // The first holder of an id keeps it. The root therefore stays 0 and the three children get 1,
    // 2 and 3. Integer entry 1500 on the root then holds the next id to hand out, 4.
    EXPECT_EQ(repair_duplicate_ids(*t), 3u);
    EXPECT_EQ(ids_in_order(*t), (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(t->integers.value_or(1500, -1), 4);

    auto a = tree_with_ids({0, 0, 0});
    // Here 0 means "no id", so the root is numbered too: four changes, and the next id is 5.
    EXPECT_EQ(assign_missing_ids(*a), 4u);
    EXPECT_EQ(ids_in_order(*a), (std::vector<std::uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(a->integers.value_or(1500, -1), 5);

    // The root is met first and keeps 7. The child with the same id gets 8, one above the highest
    // in use, 2 is untouched, and the next id becomes 9.
    auto d = tree_with_ids({7, 2}, 7);
    EXPECT_EQ(repair_duplicate_ids(*d), 1u);
    EXPECT_EQ(ids_in_order(*d), (std::vector<std::uint32_t>{7, 8, 2}));
    EXPECT_EQ(d->integers.value_or(1500, -1), 9);
}

TEST(ObjectIds, NearTheTopOfTheRangeIdsStayUnique)
{
    // Counting up from 0xFFFFFFFF would wrap to 0, 1 ... and clash.
    for (bool assign : {false, true})
    {
        // The list mixes a duplicated maximum, the value just below it, several zeros and a taken
        // 1, so new ids have to be found in the gaps.
        auto t = tree_with_ids({0xFFFFFFFFu, 0xFFFFFFFFu, 0, 1, 0, 0xFFFFFFFEu}, 0);
        if (assign)
            assign_missing_ids(*t);
        else
            repair_duplicate_ids(*t);
        const auto ids = ids_in_order(*t);
        std::set<std::uint32_t> unique(ids.begin(), ids.end());
        if (assign)
        {
            EXPECT_EQ(std::count(ids.begin(), ids.end(), 0u), 0);
            // A child already holds 1, so the root, numbered first, gets 2.
            EXPECT_EQ(ids[0], 2u); // the smallest ids nobody holds
        }
        else
            EXPECT_EQ(unique.size(), ids.size());
    }
}

TEST(FunctionCallVisitor, EmptyFunctionThrows)
{
    auto t = tree_with_ids({1});
    // Constructing the visitor with an empty function is accepted; the exception comes when the
    // walk first calls it.
    function_call_visitor v{std::function<void(const primitive&)>()};
    EXPECT_THROW(t->accept(v), std::bad_function_call);
}

TEST(Cursor, FindsParentAndIndex)
{
    auto root = std::make_unique<group>();
    root->id = 1;
    auto a = std::make_unique<group>();
    a->id = 2;
    a->add_point({}).id = 3;
    // The raw pointer is taken before ownership moves into the root and stays valid, since the
    // group itself does not move.
    auto* aPtr = a.get();
    root->add(std::move(a));
    auto l = std::make_unique<line>();
    l->id = 4;
    root->add(std::move(l));

    auto [g, i] = cursor(*root, 3u).find(*root);
    EXPECT_EQ(g, aPtr);
    EXPECT_EQ(i, 0);
    // The root has no parent, so it is reported as itself with an index just past its two
    // children.
    auto [rg, ri] = cursor(*root, 1u).find(*root);
    EXPECT_EQ(rg, root.get());
    EXPECT_EQ(ri, 2);
    auto [tg, ti] = cursor(*root, root->children[1]).find(*root);
    EXPECT_EQ(tg, root.get());
    EXPECT_EQ(ti, 1);
    // An index of -1 stands for the end of the group: the first child holds one object, so the
    // position is 1.
    EXPECT_EQ(cursor({0, -1}).find(*root).second, 1);

    try
    {
        // Child 1 of the root is the line, which cannot contain a position.
        cursor({1, 0}).find(*root);
        FAIL();
    }
    catch (const std::logic_error& e)
    {
        EXPECT_STREQ(e.what(), "cad::cursor::find: cursor does not point to a group");
    }
    EXPECT_THROW(cursor({5, 0}).find(*root), std::out_of_range);
    try
    {
        cursor(*root, 99u);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "cad::cursor: id not found");
    }
    // The point now shares id 4 with the line, and the lookup throws instead of choosing one of
    // them.
    aPtr->children[0].id = 4;
    try
    {
        cursor(*root, 4u);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "cad::cursor: id found multiple times");
    }
}
