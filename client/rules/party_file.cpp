/*
 * Takes members into the party and out of it, and stores which characters belong together. A save
 * gives the present members one fresh common key in the party file; a load finds the leader's
 * record, loads the other characters with the same key and puts each through the same joining
 * step. Records are matched to characters by stored name in both directions. SavePartyAndMembers
 * joins this file and the character records in one commit.
 */
#include "client/rules/party_file.hpp"
#include "client/rules/game_users.hpp"

#include <algorithm>
#include <cstdlib>

#include "client/data/data_paths.hpp"
#include "client/data/save_group.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/system_identity.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/settings.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/stored_characters.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "modMultiplayer";
constexpr int kPartyLimit = 4;

std::string Quoted(const std::string& name) {
    // Names are stored padded with blanks, so the trim brings the closing quote up to the last
    // letter.
    return "\"" + vb::RTrim(name) + "\"";
}

void ReportFailure(const std::string& description, const char* procedure) {
    ReportError(ErrorReportText(description, kModule, procedure));
}

// Why a member that was just loaded cannot stay, or empty when it can.
std::string AutoloadRefusal(const PartyState& party, int index) {
    const auto& leader = party.PartyCharacters[0];
    const auto& member = party.PartyCharacters[static_cast<std::size_t>(index)];
    if (member.CellGroup != leader.CellGroup || member.MazeLevel != leader.MazeLevel)
        return " is not here anymore!";
    if (member.DeathState != 0) return " is dead!  Can't join!";
    // Each earlier member is compared, not the leader alone. Alignments may differ by 1 at most:
    // with a leader of 1, members of 0 and 2 both suit the leader but not each other, so the later
    // one is refused.
    for (int j = 0; j < index; ++j)
        if (std::abs(member.Alignment - party.PartyCharacters[static_cast<std::size_t>(j)].Alignment) > 1)
            return " is oppositely aligned to one or more members of the party!";
    return {};
}

} // namespace

std::vector<PartyMemberRecord> ReadPartyFile(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return {}; // made but never written
    RecordReader reader(bytes, {kPartyFileName, "count", 0});
    std::int16_t count = 0;
    reader.Integer(count);
    // The count is held against the bytes that follow it, before the list is sized from it. A file
    // of 106 bytes has 104 left after the count, room for two records, so a count of 3 throws.
    reader.CheckCount(count, static_cast<std::int64_t>(reader.remaining() / kPartyMemberRecordSize),
                      "member count");
    std::vector<PartyMemberRecord> records(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < records.size(); ++i) {
        reader.SetRecord("member " + std::to_string(i + 1));
        Transfer(reader, records[i]);
    }
    return records;
}

std::vector<std::uint8_t> WritePartyFile(const std::vector<PartyMemberRecord>& records) {
    RecordWriter writer;
    // The count is a 16-bit Integer on file, so the list must not exceed 32767 records.
    writer.Integer(static_cast<std::int16_t>(records.size()));
    // Each record is copied because Transfer takes a changeable reference for reading and writing
    // alike; the caller's list stays as it was.
    for (auto record : records)
        Transfer(writer, record);
    return writer.Take();
}

void qvmulNewCharacter(int index) {
    try {
        auto& party = Party();
        ShopScreens().RefreshBankScreen();
        const auto& member = party.Member(index);
        if (member.UserKey >= 0) {
            auto& users = Users();
            const std::string key = std::to_string(member.UserKey);
            if (HasGameUser(key)) {
                // An existing figure is deleted before the new one is made, so the user does not
                // end up with two.
                if (GameUser(key).PlayerObjectID > 0) users.DeletePlayerObject(key);
                users.CreatePlayerObject(key);
            }
        }
        qvcharGetCarry(party.UpperBound());
        MainPanes().UpdatePartyList();
        MainPanes().RefreshStats(false, 13);
        MainPanes().FocusActiveScreen();
    } catch (const vb::RuntimeError& err) {
        ReportFailure(err.description(), "qvmulNewCharacter");
    }
}

void qvmulCharLeave(int index) {
    try {
        auto& party = Party();
        const auto& member = party.Member(index);
        // Monsters hold a member back only below level 0 of the maze, that is where MazeLevel is
        // above 0.
        if (party.PartyCharacters[0].MazeLevel > 0 && Hooks().monNumMonsters() > 0) {
            LogMessage(Quoted(member.Name) + " cannot leave while monsters are in the area!");
            return;
        }
        // The leader test is on the member a rule acts for, as the command passes it.
        if (party.CurrentCharacter == 0) {
            LogMessage("Leader cannot leave Party!");
            return;
        }
        // By the Visual Basic message box codes, 36 shows Yes and No with a question mark and 6 is
        // Yes; with another answer the member stays.
        if (AskMessageBox("Ask " + Quoted(member.Name) + " to Leave?", 36, "Leave") != 6) return;
        qvcharUnload(index);
        MainPanes().UpdatePartyList();
        MainPanes().SwitchCharacter(party.ActiveCharacter);
        ShopScreens().RefreshBankScreen();
    } catch (const vb::RuntimeError& err) {
        ReportFailure(err.description(), "qvmulCharLeave");
    }
}

int qvmulLoadParty() {
    try {
        auto& party = Party();
        if (Users().MultiplayerMode() || party.PartyCharacters[0].DeathState > 0) return 0;
        const std::string path = sysGetFileName(kPartyFileName);
        // A file without even its member count names no party; the next save makes it whole.
        if (MissingOrCutShort(path, 2)) return 0;
        std::vector<PartyMemberRecord> records;
        {
            // The inner block releases the file number before the members are loaded, so the party
            // file is not held open during those loads.
            vb::FileNumber file(path);
            records = ReadPartyFile(vb::ReadAllBytes(file.get()));
        }
        const std::string leaderName = party.PartyCharacters[0].Name;
        const auto leaderRecord =
            std::find_if(records.begin(), records.end(),
                         [&](const PartyMemberRecord& r) { return SameStoredName(r.Name, leaderName); });
        if (leaderRecord == records.end()) return 0;
        const std::string key = PadText(leaderRecord->PartyKey, 22);
        // A blank key means the party was not to be kept. Without this test it would match every
        // other record with a blank key and gather characters that have nothing in common.
        if (TrimmedName(key).empty()) return 0;
        for (const auto& record : records) {
            if (SameStoredName(record.Name, leaderName) || PadText(record.PartyKey, 22) != key) continue;
            // The place after the last member is worked out afresh for each record, since a
            // character that failed to load or was refused need not have made the party longer.
            const int index = party.UpperBound() + 1;
            // The character is loaded before it is judged, because its place, death state and
            // alignment come from its own record; a refused one is unloaded again.
            if (QVcharLoadCharacter(TrimmedName(record.Name), index, true) != 0) {
                LogMessage("An error occurred auto-loading " + Quoted(record.Name) +
                           ".  Has the character been deleted?");
            } else if (const std::string refusal = AutoloadRefusal(party, index); !refusal.empty()) {
                LogMessage("AUTOLOAD PARTY: " + Quoted(record.Name) + refusal);
                qvcharUnload(index);
            } else {
                LogMessage("AUTOLOAD PARTY: " + Quoted(record.Name) + " is now a member of your party.");
                qvmulNewCharacter(index);
            }
            // UpperBound is the highest index, so 3 means four members; the records that remain
            // are then ignored.
            if (party.UpperBound() + 1 >= kPartyLimit) break;
        }
    } catch (const vb::RuntimeError& err) {
        ReportFailure(err.description(), "qvmulLoadParty");
    } catch (const DataError& err) {
        ReportFailure(err.what(), "qvmulLoadParty");
    }
    return 0;
}

int qvmulSaveParty(bool keepParty) {
    try {
        auto& party = Party();
        if (party.PartyCharacters[0].MultiplayerCharacter != 0) return 0;
        // A missing file first appears with its whole content.
        vb::FileNumber file(sysGetFileName(kPartyFileName), vb::FileNumber::Creation::OnReplace);
        const int fn = file.get();
        // A new key on each save cuts off characters who have left: their records keep the older
        // key, which the leader's record no longer has. When the party is not kept, the matched
        // records get an empty key instead.
        const std::string key = GetQVGUID(true);
        const std::string stored = keepParty ? key : std::string();
        std::vector<PartyMemberRecord> records = ReadPartyFile(vb::ReadAllBytes(fn));
        std::vector<bool> written(party.PartyCharacters.size(), false);
        std::size_t next = 0;
        for (auto& record : records) {
            if (next >= party.PartyCharacters.size()) break;
            // One walk through the file looks for the members in party order, and `next` moves on
            // only when a record names the member it waits for. With records for member 0, a
            // stranger and member 1, both members are updated; with member 1 standing before
            // member 0, only member 0 is, and member 1 is left to the step below.
            if (!SameStoredName(record.Name, party.PartyCharacters[next].Name)) continue;
            record.PartyKey = stored;
            written[next++] = true;
        }
        if (keepParty) {
            // New records are added only for a party that is kept; otherwise a member without a
            // record needs none, as having no record joins it to nobody.
            for (std::size_t i = 0; i < party.PartyCharacters.size(); ++i)
                if (!written[i]) records.push_back({party.PartyCharacters[i].Name, key});
        }
        // The file is replaced whole, so a failure leaves the previous one.
        vb::WriteFileAtomically(fn, WritePartyFile(records));
        // The setting follows the file, so a failed save leaves the remembered leader's name
        // unchanged.
        WriteSetting(Users().GameDataSaved() ? "MPCharacter" : "Character",
                     vb::RTrim(party.PartyCharacters[0].Name));
        return -1;
    } catch (const vb::RuntimeError& err) {
        ReportFailure(err.description(), "qvmulSaveParty");
    } catch (const DataError& err) {
        ReportFailure(err.what(), "qvmulSaveParty");
    }
    return 0;
}

bool SavePartyAndMembers(bool keepParty) {
    // The party file and the members' records name each other's places and groups: one
    // without the other would split the party at the next start.
    SaveGroup group;
    auto& party = Party();
    // An internet leader counts as saved at once, because qvmulSaveParty returns 0 for one and
    // that would be taken for a failure here.
    bool saved = party.PartyCharacters[0].MultiplayerCharacter != 0 || qvmulSaveParty(keepParty) == -1;
    // The save stands to the left of the &&, so the remaining members are still saved after one
    // has failed; the result stays false and the group is not committed.
    for (int m = 0; m <= party.UpperBound(); ++m)
        saved = SaveCharacterRecord(m) == 0 && saved;
    if (saved) group.Commit();
    return saved;
}

int QVcharUnloadCharacter(int index) {
    try {
        auto& party = Party();
        auto& users = Users();
        for (const auto& key : GameUserKeys()) {
            const int ci = GameUser(key).CIIndex;
            // A negative CIIndex belongs to a user without a place in the party, so such users are
            // passed over even if `index` is negative too.
            if (ci < 0 || ci != index) continue;
            users.DeletePlayerObject(key);
            GameUser(key).CIIndex = -1;
            GameUser(key).InGame = false;
            GameUser(key).SaveIndex = -1;
            party.PartyInfo.RemoveMember(key);
        }
        // Only the name is blanked here, to its stored length; the record keeps its place and the
        // party its size.
        party.Member(index).Name = PadText(" ", 30);
        // Without its first member the party has no player in the multiplayer game, so that state
        // ends with the leader.
        if (index == 0) users.SetMultiplayerGame(false);
        ClearCarryLinkKey();
    } catch (const vb::RuntimeError& err) {
        ReportFailure(err.description(), "QVcharUnloadCharacter");
    }
    return -1;
}

} // namespace vx
