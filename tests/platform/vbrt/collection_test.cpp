/*
 * Runs the keyed collection through adding, lookup, removal and its runtime errors. Before each
 * test the fixture fills it with three names, the second without a key, and the tests look at
 * order through a copy made by iterating. Positions count from 1, and text arguments are keys
 * matched without regard to case. The last test holds shared pointers to show who owns a stored
 * object.
 */
#include "platform/vbrt/collection.hpp"
#include "tests/platform/vbrt/vb_test_support.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

using vbtest::ErrorOf;

class CollectionTest : public testing::Test {
  protected:
    void SetUp() override {
        users_.Add("Ann", "12");
        users_.Add("Bob");
        users_.Add("Cid", "Key");
    }

    std::vector<std::string> Items() {
        std::vector<std::string> out;
        for (const auto& s : users_)
            out.push_back(s);
        return out;
    }

    vb::Collection<std::string> users_;
};

TEST_F(CollectionTest, ItemsByPositionAndByKeyOfAnyCase) {
    EXPECT_EQ(users_.Count(), 3);
    EXPECT_EQ(users_.Item(1), "Ann");
    EXPECT_EQ(users_.Item(2), "Bob");
    // Text made of digits is still a key: as a position, 12 would be out of range here.
    EXPECT_EQ(users_.Item("12"), "Ann");
    EXPECT_EQ(users_.Item("KEY"), "Cid");
    EXPECT_EQ(users_.Item("key"), "Cid");
    EXPECT_TRUE(users_.Contains("kEy"));
    // Bob is an item stored without a key, and only keys are searched.
    EXPECT_FALSE(users_.Contains("Bob"));
    users_.Item("Key") = "Cyd";
    EXPECT_EQ(users_.Item(3), "Cyd");
}

TEST_F(CollectionTest, IteratesInOrderOfAdding) {
    EXPECT_EQ(Items(), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
}

TEST_F(CollectionTest, RemoveByKeyOrPositionKeepsTheRestInOrder) {
    users_.Remove("12");
    EXPECT_EQ(Items(), (std::vector<std::string>{"Bob", "Cid"}));
    EXPECT_EQ(users_.Item("Key"), "Cid"); // keys follow their items to new positions
    // Cid moved from position 3 to 2 when Ann went.
    users_.Remove(2);
    EXPECT_EQ(Items(), (std::vector<std::string>{"Bob"}));
    EXPECT_FALSE(users_.Contains("Key"));
    users_.Add("Dan", "key"); // a removed key can be used again
    EXPECT_EQ(users_.Item(2), "Dan");
}

TEST_F(CollectionTest, RaisesTheRuntimeErrors) {
    EXPECT_EQ(ErrorOf([&] { users_.Add("Eve", "KEY"); }), vb::ErrKeyAlreadyAssociated);
    // The refused Add must leave no fourth item behind.
    EXPECT_EQ(users_.Count(), 3);
    EXPECT_EQ(ErrorOf([&] { users_.Item("missing"); }), vb::ErrInvalidCall);
    EXPECT_EQ(ErrorOf([&] { users_.Item(0); }), vb::ErrSubscript);
    EXPECT_EQ(ErrorOf([&] { users_.Item(4); }), vb::ErrSubscript);
    EXPECT_EQ(ErrorOf([&] { users_.Remove("missing"); }), vb::ErrInvalidCall);
    EXPECT_EQ(ErrorOf([&] { users_.Remove(9); }), vb::ErrSubscript);
    EXPECT_EQ(users_.Count(), 3);
    try {
        users_.Add("Eve", "12");
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.description(), "This key is already associated with an element of this collection");
    }
}

TEST(Collection, HoldsSharedObjects) {
    struct Server {
        int pictures = 0;
    };
    vb::Collection<std::shared_ptr<Server>> servers;
    auto ui = std::make_shared<Server>();
    servers.Add(ui, "UI");
    servers.Item("ui")->pictures = 4;
    EXPECT_EQ(ui->pictures, 4);
    // One owner is the local pointer, the other the collection's own copy.
    EXPECT_EQ(ui.use_count(), 2);
    servers.Remove("UI");
    EXPECT_EQ(ui.use_count(), 1);
    EXPECT_EQ(servers.Count(), 0);
}

} // namespace
