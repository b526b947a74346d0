// The main window with its panes made, headless, over a small world: one race, two guilds
// with titles, a party of two whose users are registered, and recorders for the renderer's
// bitmaps, the sounds, the log, the rules' casting check and the main window's siblings.
#pragma once

#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_view_exports.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/record_forms.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/spell_record.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/main_window_panes.hpp"
#include "client/screens/main/main_window_seams.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/winapi/gdi.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/client/screens/main/game_log_lines.hpp"
#include "tests/support/recording_sound_services.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vxtest {

// The main window loaded, and shown unless a test wants it hidden.
inline std::unique_ptr<vx::screens::FrmMain> OpenMainWindow(bool show = true) {
    auto main = std::make_unique<vx::screens::FrmMain>();
    main->Load();
    if (show) main->Show();
    return main;
}

// Closes it as the program's end does, so the close question is not asked.
inline void CloseMainWindow(std::unique_ptr<vx::screens::FrmMain>& main) {
    vx::Flags().ShuttingDown = true;
    if (main) main->Unload();
    main.reset();
}

// An empty character file of the world for the party to be saved into (the dying as they
// leave, everyone as the city takes them in).
inline void WriteEmptyCharacterFile() {
    const std::string path = vx::sysGetFileName(vx::kCharacterFileName);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const int fn = vb::FreeFile();
    vb::OpenBinary(fn, path);
    vb::UseMemoryImage(fn, vx::CharacterFileImage::Empty().bytes());
    ASSERT_TRUE(vx::QVEncryptFile(fn, false, vx::System().SystemOwnerValue));
    vb::CloseFile(fn);
}

// Every bitmap the panes ask for is there: a small picture, its name recorded.
class BitmapRenderer : public vx::RendererViewExports {
  public:
    HBITMAP VXVLoadBitmap(const std::string& name) override {
        loaded.push_back(name);
        const std::vector<std::uint32_t> pixels(16, 0x00806040u);
        return CreateBitmap(4, 4, 1, 32, pixels.data());
    }
    std::vector<std::string> loaded;
};

// What the main window asks of its siblings, one line a call.
class RecordingSeams : public vx::screens::MainWindowSeams {
  public:
    void modUpdatePartyInfo() override { calls.push_back("modUpdatePartyInfo"); }
    void vxsSetCharacterHitsGraphic(int member, bool portrait) override {
        calls.push_back("HitsGraphic " + std::to_string(member) + " " + std::to_string(portrait));
    }
    void imgCast_Click() override { calls.push_back("imgCast_Click"); }
    std::vector<std::string> calls;
};

// The casting check answers from `castable`, a spell's kind from `kind`; the item spell
// from `spellOnItem`. Casts are recorded as "member spell group caster".
class CastingRules : public vx::RuleHooks, public vx::SpellRuleServices {
  public:
    bool qvcharCheckCast(int, int spellRow, bool quiet) override {
        checks.push_back(std::to_string(spellRow) + (quiet ? " quiet" : ""));
        return castable;
    }
    bool qvcharCastKnownSpell(int member, int spellRow, int cellGroup, int caster) override {
        casts.push_back(std::to_string(member) + " " + std::to_string(spellRow) + " " +
                        std::to_string(cellGroup) + " " + std::to_string(caster));
        return true;
    }
    int qvcharSpellKind(int) override { return kind; }
    bool qvcharSpellOnItem(int type, int slot, int power) override {
        spellsOnItems.push_back(std::to_string(type) + " " + std::to_string(slot) + " " +
                                std::to_string(power));
        return spellOnItem;
    }
    bool castable = true;
    bool spellOnItem = false;
    int kind = 1;
    std::vector<std::string> checks;
    std::vector<std::string> casts;
    std::vector<std::string> spellsOnItems;
};

class MainWindowTest : public FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        auto& rules = vx::RulesData();
        rules.RaceTable.assign(2, vx::RaceRecord{});
        rules.RaceTable[1].Name = "Giant";
        rules.RaceTable[1].StatMaximum = {18, 18, 18, 18, 18, 18};
        rules.GuildTable.assign(2, vx::GuildRecord{});
        rules.GuildTable[0].Name = "Thief";
        rules.GuildTable[1].Name = "Sorcerer";
        vx::Tables().GuildTitleTable = {{0, 1, "Forager"}, {1, 1, "Apprentice"}};
        auto& party = vx::Party().PartyCharacters;
        party.assign(2, vx::CharacterRecord{});
        const char* names[] = {"Arin", "Bela"};
        for (int i = 0; i < 2; ++i) {
            auto& c = party[static_cast<std::size_t>(i)];
            c.Name = vx::PadText(names[i], 30);
            c.Race = 1;
            c.Alignment = 1;
            c.UserKey = static_cast<std::int16_t>(i + 1);
            c.Guilds[0].Level = 1;
            c.MaxHits = 20;
            c.Hits = 20;
            c.QuickBuffers.fill(-1);
            for (auto& entry : c.Inventory)
                entry.TableIndex = -1;
            const std::string key = std::to_string(i + 1);
            vx::Party().PartyInfo.AddMember(key);
            vx::GameUsersData().users[key].Key = key;
        }
        BeforeMainWindow();
        main = OpenMainWindow();
        // The panes are used in play, where the message log takes lines.
        vx::Flags().InGame = true;
    }
    // What a test needs in place before the main window loads (its pictures, say).
    virtual void BeforeMainWindow() {}
    void TearDown() override {
        CloseMainWindow(main);
        FoundationTest::TearDown();
    }
    vx::screens::MainWindowPanes& Panes() { return main->Panes(); }
    static vx::CharacterRecord& Member(int i) { return vx::Party().Member(i); }
    static vx::clsUserInfo& User(int i) { return vx::GameUser(std::to_string(i + 1)); }
    // Spells of the world, rows in order.
    static void SetSpells(const std::vector<vx::SpellRecord>& spells) {
        auto& table = vx::Tables().spells;
        table.SpellTable.clear();
        for (const auto& spell : spells)
            table.SpellTable.push_back(vx::ToSpellTableEntry(spell));
        table.SpellCount = static_cast<std::int16_t>(spells.size());
        table.SpellTable.emplace_back();
    }

    // Item kinds of the world, rows in order, with one blank row after them.
    static void SetItems(const std::vector<vx::ItemRecord>& items) {
        auto& rules = vx::RulesData();
        rules.ItemTable = items;
        rules.ItemTable.emplace_back();
        rules.ItemCount = static_cast<std::int16_t>(items.size());
    }
    static void SetMonsters(const std::vector<vx::MonsterRecord>& monsters) {
        auto& table = vx::Tables().monsters;
        table.MonsterTable.clear();
        for (const auto& monster : monsters)
            table.MonsterTable.push_back(vx::ToMonsterTableEntry(monster));
        table.MonsterCount = static_cast<std::int16_t>(monsters.size());
    }
    // What the misc page can describe by name: spell row 12 "Fireball", item row 3 "Sword"
    // (class "Blade" of the general class "Weapon") and the store's "Ogre" as the page's companion.
    static void SetDescribedThings() {
        std::vector<vx::SpellRecord> spells(13);
        spells[12].Name = "Fireball";
        SetSpells(spells);
        std::vector<vx::ItemRecord> items(4);
        items[3].Name = "Sword";
        SetItems(items);
        vx::Tables().data.ItemClassTable = {{"Blade", 0}};
        vx::Tables().data.ItemCategoryTable = {{"Weapon", 0}};
        vx::MonsterRecord ogre;
        ogre.Name = "Ogre";
        SetMonsters({ogre});
        vx::CompanionDetail().entry.MonsterType = 0;
        vx::CompanionDetail().slot = -1;
    }
    std::string MiscTitle() { return Panes().info.lblPaneMiscInfo.Caption(); }

    std::unique_ptr<vx::screens::FrmMain> main;
    BitmapRenderer renderer;
    vx::ScopedService<vx::RendererViewExports> rendererSlot{renderer};
    RecordingSoundServices sounds;
    vx::ScopedService<vx::SoundServices> soundSlot{sounds};
    GameLogLines log;
    RecordingSeams seams;
    vx::ScopedService<vx::screens::MainWindowSeams> seamsSlot{seams};
    CastingRules casting;
    vx::ScopedService<vx::RuleHooks> rulesSlot{casting};
    vx::ScopedService<vx::SpellRuleServices> rulesSlotSpells{casting};
};

} // namespace vxtest
