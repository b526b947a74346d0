/*
 * Settles bounties from the shared Bounties() table for members of the party. There are two ways
 * to a payment: modTurnInBounty takes an item or companion from the active character, and
 * modCheckBounty asks about bounties that already carry a party member's claim. Both end in
 * modRewardCharacter, which hands out the goods and gold, removes the entry and writes the bounty
 * file. A table index holds only until a question is shown, so code that goes on after an answer
 * carries the bounty's number across it and looks the index up again.
 */
#include "client/screens/records/billboard_rewards.hpp"
#include "client/rules/game_users.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/foundation/utilities.hpp"
#include "client/monsters/group_records.hpp"
#include "client/records/bounty_files.hpp"
#include "client/records/bounty_generator.hpp"
#include "client/records/library_recording.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/item_identification.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/message_log.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx::screens {
namespace {

constexpr const char* kModule = "frmBillboard";
constexpr int kRewardSound = 41;
constexpr int kStatGoldPart = 10;
constexpr int kPackSlots = 40;
constexpr int kRewardBindLevel = 5;

void Log(const std::string& text) {
    GameLog().qvcharMessage(text, -1);
}

BountyRecord& Entry(int index) {
    return Bounties().BountyTable.at(static_cast<std::size_t>(index));
}

std::string TrimmedName(int character) {
    return vb::RTrim(Party().Member(character).Name);
}

// A companion slot is free when its MonsterType is -1. The search covers the first
// kUsedCompanionSlots slots and gives the lowest free one, or -1 when they are all taken.
int FreeCompanionSlot(const CharacterRecord& c) {
    for (int slot = 0; slot < kUsedCompanionSlots; ++slot)
        if (c.Companions[static_cast<std::size_t>(slot)].MonsterType == -1) return slot;
    return -1;
}

void PlayRewardSound(const CharacterRecord& c) {
    Service<SoundServices>().VXSPlayWaveObject(kRewardSound, c.Sex != 0 ? 1 : 0);
}

// The first party character whose trimmed name begins the claim (so "Ann' companion" is Ann's).
int Claimer(const std::string& claimedBy) {
    for (int m = 0; m <= Party().UpperBound(); ++m) {
        const std::string name = TrimmedName(m);
        // Both tests together make this a prefix match: a claim shorter than the name cannot
        // match, and whatever follows the name is ignored.
        if (claimedBy.compare(0, name.size(), name) == 0 && claimedBy.size() >= name.size()) return m;
    }
    return -1;
}

void GiveItemReward(const BountyRecord& bounty, int character) {
    if (FindItemIndex(bounty.OfferedId) <= 0) return;
    // The result tells where the item went: 0 and up is an inventory slot, -1 means it was not
    // placed, and -2 and below is a bank slot stored as -slot - 2. A result of -5 therefore means
    // bank slot 3, since 5 - 2 = 3.
    const int placed = qvcharCreateItem(character, bounty.OfferedId, 0);
    if (placed == -1) return;
    auto& c = Party().Member(character);
    const InventoryEntry& entry = placed >= 0 ? c.Inventory.at(static_cast<std::size_t>(placed))
                                              : c.BankItems.at(static_cast<std::size_t>(-placed - 2));
    PlayRewardSound(c);
    Log(RewardWho(character) + " received one " +
        qvcharGetItemName(entry.TableIndex, entry.IDLevel, entry.Alignment, entry.Charges) + " as reward.");
}

void GiveCompanionReward(const BountyRecord& bounty, int character, int slot) {
    const int row = monGetTypeIndex(bounty.OfferedId);
    if (row < 0) return;
    const MonsterRecord kind = MonsterKind(row);
    auto& c = Party().Member(character);
    CompanionEntry& companion = c.Companions.at(static_cast<std::size_t>(slot));
    // The entry is filled in place in the character's record first, because the companion window
    // and the user record below are both brought up to date from it.
    FillCompanionFromKind(companion, static_cast<std::int16_t>(row), kind, kRewardBindLevel);
    // The library call takes a monster record image, not a kind, so a temporary record is built
    // that names the kind's row twice, as real and as shown kind, with a count of 0.
    MonsInfo seen;
    seen.KindIndex = static_cast<std::int16_t>(row);
    seen.ShownKindIndex = static_cast<std::int16_t>(row);
    seen.Count = 0;
    seen.NameLevel = 0;
    auto image = MonsInfoImage(seen);
    qvhalRecordMonsterInLibrary(image, false, true, false, character);
    qvcharShowCompanions(character);
    Log(RewardWho(character) + " received a " + kind.Name + " for a companion as reward.");
    AddUserCompanion(std::to_string(c.UserKey), companion, slot);
    PlayRewardSound(c);
}

} // namespace

int BountyIndexOfNumber(std::int32_t number) {
    const auto& state = Bounties();
    // Empty() is asked before the table is read, as the other functions here do before they use an
    // index.
    if (state.Empty()) return -1;
    for (std::size_t i = 0; i < state.BountyTable.size(); ++i)
        if (state.BountyTable[i].Number == number) return static_cast<int>(i);
    return -1;
}

std::string RewardWho(int character) {
    // UpperBound is the highest member index, so 0 means a party of one and the name can be left
    // out.
    if (Party().UpperBound() > 0) return "\"" + TrimmedName(character) + "\" has";
    return "You have";
}

int TurnInItemSlot(int character, std::int16_t itemNumber) {
    const auto& c = Party().Member(character);
    int found = -1;
    // An unequipped match ends the search at once, while the first equipped match is only
    // remembered. With equipped copies in slots 3 and 7 and a loose one in slot 12 the result is
    // 12; without the loose copy it is 3.
    for (int slot = 0; slot < kPackSlots; ++slot) {
        const auto& entry = c.Inventory[static_cast<std::size_t>(slot)];
        // Empty slots and rows outside the item table are passed over first, because ItemKind is
        // looked up by this row.
        if (entry.TableIndex < 0 || entry.TableIndex >= RulesData().ItemCount) continue;
        if (ItemKind(entry.TableIndex).ItemID != itemNumber) continue;
        if (entry.Equipped == 0) return slot;
        if (found == -1) found = slot;
    }
    return found;
}

int TurnInCompanionSlot(int character, std::int16_t monsterId) {
    const auto& c = Party().Member(character);
    for (int slot = 0; slot < kUsedCompanionSlots; ++slot) {
        const auto& companion = c.Companions[static_cast<std::size_t>(slot)];
        if (companion.MonsterType < 0 || companion.MonsterType >= MonsterCount()) continue;
        if (MonsterKind(companion.MonsterType).ID != monsterId) continue;
        // The search goes on after a dead companion, so a living one of the same kind in a later
        // slot can still settle the bounty.
        if (companion.Hits <= 0) {
            Log("Skipping dead companion...");
            continue;
        }
        return slot;
    }
    return -1;
}

bool modTurnInBounty(int index) {
    try {
        if (index < 0 || Bounties().Empty() || index >= static_cast<int>(Bounties().BountyTable.size()))
            return false;
        const int character = Party().ActiveCharacter;
        // A copy, not a reference, so the terms checked below stay the same whatever happens to
        // the table entry.
        const BountyRecord bounty = Entry(index);
        int itemSlot = -1;
        int companionSlot = -1;
        if (bounty.WantedKind == kWantedItem) itemSlot = TurnInItemSlot(character, bounty.WantedId);
        if (bounty.WantedKind == kWantedCompanion)
            companionSlot = TurnInCompanionSlot(character, bounty.WantedId);
        // A bounty that wants neither an item nor a companion, such as a kill, leaves both slots
        // at -1 and also ends here; kills are paid through modCheckBounty once they are claimed.
        if (itemSlot < 0 && companionSlot < 0) {
            BountyTableHold hold;
            qvMessageBox("You do not have the requirement for this bounty with you.", kInformation,
                         "Turn in Bounty");
            return false;
        }
        // A companion reward must have a slot to go to (the one given up counts) before
        // anything is given up, or the bounty would stay and the payment be lost.
        auto& c = Party().Member(character);
        if (bounty.OfferedKind == kOfferedCompanion && companionSlot < 0 && FreeCompanionSlot(c) < 0) {
            Log("You do not have room to receive the reward!  Come back later when you have room!");
            return false;
        }
        if (itemSlot >= 0) {
            // This refers to the inventory slot itself, so the item's name has to be logged before
            // the slot is emptied.
            const auto& entry = c.Inventory[static_cast<std::size_t>(itemSlot)];
            Log("Your " + qvcharGetItemName(entry.TableIndex, entry.IDLevel, entry.Alignment, entry.Charges) +
                " has been turned in.");
            qvcharRemoveItem(character, itemSlot);
            if (screens::FrmMain* main = screens::TheMainWindow()) main->ShowItem(character, itemSlot);
        } else {
            Log("You have turned in " + qvcharGetCompName(character, companionSlot) + ".");
            qvcharRemoveComp(character, companionSlot);
        }
        // The payment comes after the removal because modRewardCharacter searches for a free
        // companion slot itself, and the slot just given up may be the only one.
        return modRewardCharacter(index, character);
    } catch (const std::exception& error) {
        ReportException(error, kModule, "modTurnInBounty");
        return false;
    }
}

bool modCheckBounty() {
    bool paid = false;
    try {
        BountyTableHold hold;
        if (Bounties().Empty()) return false;
        // The loop header does not advance i, because removing an entry moves the later ones down.
        // With bounties 7, 8 and 9 at indexes 0 to 2, paying 7 puts 8 at index 0, so i stays 0; a
        // bounty that stays in the table is stepped over with at + 1.
        for (int i = 0; !Bounties().Empty() && i < static_cast<int>(Bounties().BountyTable.size());) {
            const BountyRecord bounty = Entry(i);
            const int character = bounty.ClaimedBy.empty() ? -1 : Claimer(bounty.ClaimedBy);
            if (character < 0) {
                ++i;
                continue;
            }
            const int answer = qvMessageBox(RewardWho(character) + " completed the following Bounty:\r\r" +
                                                bounty.Text + "\r\rDo you wish to collect?",
                                            kYesNo, "Collect Bounty");
            // The answer acts on the bounty asked about, wherever it stands now.
            const int at = BountyIndexOfNumber(bounty.Number);
            // The bounty went away during the question, so i stays and the loop looks at whatever
            // stands there now.
            if (at < 0) continue;
            if (answer == kYes) {
                if (modRewardCharacter(at, character)) {
                    paid = true;
                    i = at;
                } else {
                    i = at + 1;
                }
            } else {
                // Answering No gives the reward up: the bounty leaves the table unpaid.
                qvRemoveBountyEntry(at);
                i = at;
            }
        }
    } catch (const std::exception& error) {
        ReportException(error, kModule, "modCheckBounty");
    }
    // An error ends the loop early, but a payment made before it is still reported to the caller.
    return paid;
}

bool modRewardCharacter(int index, int character) {
    try {
        const BountyRecord bounty = Entry(index);
        auto& c = Party().Member(character);
        int slot = -1;
        if (bounty.OfferedKind == kOfferedCompanion) {
            // The slot is found before anything is paid, so a full set of companions leaves the
            // gold and the bounty untouched.
            slot = FreeCompanionSlot(c);
            if (slot < 0) {
                Log("You do not have room to receive the reward!  Come back later when you have room!");
                return false;
            }
        }
        if (bounty.OfferedKind == kOfferedItem) GiveItemReward(bounty, character);
        if (bounty.OfferedKind == kOfferedCompanion) GiveCompanionReward(bounty, character, slot);
        // Gold is paid on top of the goods, whatever kind is offered: an item bounty with Gold at
        // 500 gives the item and 500 gold.
        if (bounty.Gold > 0) {
            c.Gold = vb::CurAdd(c.Gold, bounty.Gold);
            Log(RewardWho(character) + " received " + FormatNumberText(bounty.Gold, false) +
                " gold as reward.");
            if (screens::FrmMain* main = screens::TheMainWindow()) main->qvcharStats(false, kStatGoldPart);
        }
        // Nothing between the lookup at the top and this line asks a question, so the index is
        // used again without a search by number.
        qvRemoveBountyEntry(index);
        qvWriteBountyFile();
        return true;
    } catch (const std::exception& error) {
        ReportException(error, kModule, "modRewardCharacter");
        return false;
    }
}

bool modDeleteBounty(int index) {
    try {
        if (index < 0 || Bounties().Empty() || index >= static_cast<int>(Bounties().BountyTable.size()))
            return false;
        // The copy keeps the number and text across the question, and the number is what finds the
        // entry again afterwards.
        const BountyRecord bounty = Entry(index);
        BountyTableHold hold;
        const int answer = qvMessageBox("Are you sure you want to delete the following bounty?\r\r" +
                                            bounty.Text + "\r\rOnce deleted, it's gone for good!",
                                        kYesNoQuestion, "Delete Bounty");
        if (answer != kYes) return false;
        const int at = BountyIndexOfNumber(bounty.Number);
        if (at < 0 || !qvRemoveBountyEntry(at)) return false;
        qvWriteBountyFile();
        return true;
    } catch (const std::exception& error) {
        ReportException(error, kModule, "modDeleteBounty");
        return false;
    }
}

} // namespace vx::screens
