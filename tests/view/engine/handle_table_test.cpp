/*
 * Checks the table that hands out 32-bit numbers in place of object pointers. Issue ties an object
 * to a number and a kind, Resolve gives the pointer back only for the same number and kind, and
 * the number dies when it is revoked or the object is destroyed. The table is shared by the whole
 * process, so counts are compared with earlier values.
 */
#include "view/engine/handle_table.hpp"

#include <gtest/gtest.h>

namespace {

using vxv::HandleKind;
using vxv::Handles;
using vxv::MakeRef;
using vxv::RefCounted;
using vxv::RefHandle;

struct Thing : RefCounted {
    int value = 7;
};

TEST(HandleTable, ResolvesALiveObjectOfItsKind) {
    RefHandle<Thing> t = MakeRef<Thing>();
    const std::uint32_t h = Handles().Issue(*t, HandleKind::ObjectInstance);
    ASSERT_NE(h, 0u);
    EXPECT_GT(static_cast<std::int32_t>(h), 0); // positive as a Long
    EXPECT_EQ(Handles().Issue(*t, HandleKind::ObjectInstance), h);
    EXPECT_EQ(Handles().Resolve<Thing>(h, HandleKind::ObjectInstance), t.get());
    EXPECT_EQ(Handles().Resolve(h, HandleKind::ParticleSystem), nullptr);
    // An object has one handle of one kind. Asking for a second kind gives 0 and leaves the first
    // handle valid.
    EXPECT_EQ(Handles().Issue(*t, HandleKind::TextArea), 0u);
    EXPECT_EQ(t->BoundaryHandle(), h);
}

TEST(HandleTable, HandleOfADestroyedObjectIsRefused) {
    RefHandle<Thing> t = MakeRef<Thing>();
    const std::uint32_t h = Handles().Issue(*t, HandleKind::ObjectDef);
    const std::size_t live = Handles().LiveCount();
    // Drops the last reference. Destroying the object takes its handle out of the table, so there
    // is nothing left to revoke.
    t.reset();
    EXPECT_EQ(Handles().LiveCount(), live - 1);
    EXPECT_EQ(Handles().Resolve(h, HandleKind::ObjectDef), nullptr);
    EXPECT_FALSE(Handles().Revoke(h));
}

TEST(HandleTable, AReusedSlotGetsANewGeneration) {
    // Fill the reuse queue so the next issue takes the slot just freed.
    std::vector<RefHandle<Thing>> keep;
    RefHandle<Thing> first = MakeRef<Thing>();
    const std::uint32_t old = Handles().Issue(*first, HandleKind::ParticleDef);
    // Revoking frees the slot while the object lives on, and the object forgets its number.
    ASSERT_TRUE(Handles().Revoke(old));
    EXPECT_EQ(first->BoundaryHandle(), 0u);
    for (int i = 0; i < 4096; ++i) {
        // Each object is kept alive; otherwise its slot would be freed at once and the old one
        // might not come up within the loop.
        keep.push_back(MakeRef<Thing>());
        const std::uint32_t h = Handles().Issue(*keep.back(), HandleKind::ParticleDef);
        // The constant also serves as a mask: the low bits are the slot, and the bits above must
        // differ when the slot is used again. That is what makes the old number fail.
        if ((h & vxv::HandleTable::kMaxSlots) == (old & vxv::HandleTable::kMaxSlots)) {
            EXPECT_NE(h, old);
            EXPECT_EQ(Handles().Resolve(old, HandleKind::ParticleDef), nullptr);
            EXPECT_EQ(Handles().Resolve(h, HandleKind::ParticleDef), keep.back().get());
            return;
        }
    }
    FAIL() << "the freed slot was never reused";
}

TEST(HandleTable, ZeroAndForgedHandlesAreRefused) {
    EXPECT_EQ(Handles().Resolve(0, HandleKind::ObjectInstance), nullptr);
    EXPECT_EQ(Handles().Resolve(0x7FFFFFFF, HandleKind::ObjectInstance), nullptr);
    EXPECT_EQ(Handles().Resolve(0x12345678, HandleKind::ImageArea), nullptr);
}

} // namespace
