/*
 * Starts and ends the sound engine and turns game events into sound numbers. qvInitializeFX starts
 * the engine, names its sound places and empties the sound tables before it plays a first sound;
 * qvDeInitializeFX ends the background loop and then the engine. The play functions look up a
 * monster, item or spell record, choose a sound number from it and hand that to VXSPlayWaveObject.
 * Settings().NoFX is the switch they share: a declined engine start sets it, and no sound is
 * chosen while it is on.
 */
#include "client/presentation/sound_setup.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/systems/lifecycle_state.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/settings.hpp"
#include "client/presentation/monster_group_services.hpp"
#include "client/presentation/sound_effects.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <cmath>

namespace vx {
namespace {

constexpr const char* kModule = "modMusic";
// A byte offset: a set takes 6 bytes and a sound 2, so the second Death sound lies at 300 + 6 * 2
// + 2 * 1 = 314.
constexpr std::size_t kMonsterSoundsAt = 300; // five sets of three Integers
constexpr std::size_t kSpellClassAt = 2, kSpellCastSoundAt = 40;

// Rnd stays below 1, so the result is 0, 1 or 2: a draw of 0.5 gives 1.5 and so 1.
int Pick() {
    return static_cast<int>(std::floor(vb::Rnd() * 3));
}

// A kind outside the table raises the subscript error instead of reading past the end. The
// reference points into the table itself, so it is good only while the table is unchanged.
const MonsterTableEntry& MonsterKind(int kind) {
    const auto& table = Tables().monsters.MonsterTable;
    if (kind < 0 || static_cast<std::size_t>(kind) >= table.size()) vb::Raise(vb::ErrSubscript);
    return table[static_cast<std::size_t>(kind)];
}

// Pick can answer 2, so a set needs three entries; at() throws on a shorter one.
template <class Set> int PickFrom(const Set& set) {
    return set.at(static_cast<std::size_t>(Pick()));
}

} // namespace

bool VXSInitializeSoundEngine(std::uint32_t window) {
    bool started = false;
    RetryOrReport(kModule, "VXSInitializeSoundEngine", [&] {
        auto& f = Flags();
        // An engine that already runs is not started again, and the window passed in is then
        // ignored.
        if (f.SoundStarted) {
            started = true;
            return;
        }
        auto* main = MainWindow().MainForm();
        // VXSInit answers 0 on failure. The loop ends with a started engine or with the player's
        // No.
        while (Sound().VXSInit(window) == 0) {
            if (f.FullScreenActive && main) main->SetWindowState(forms::vbMinimized);
            const int answer =
                qvMessageBox("The Sound Engine failed to initialize.  "
                             "This could be due to another program locking the sound resources.  "
                             "Do you want to Retry initialization?",
                             kYesNo, "Sound Init Error");
            if (answer == kNo) {
                Settings().NoFX = true;
                f.SoundStarted = false;
                started = false;
                return;
            }
        }
        // VXSPlayWave refuses while the program is minimised, so the window put away for the
        // message box comes back before the caller plays anything.
        if (main && f.FullScreenActive && main->WindowState() == forms::vbMinimized)
            main->SetWindowState(forms::vbMaximized);
        f.SoundStarted = true;
        started = true;
    });
    return started;
}

bool qvInitializeFX(std::uint32_t window) {
    bool done = false;
    RetryOrReport(kModule, "qvInitializeFX", [&] {
        // Set again inside the body, so a run that fails midway leaves false whatever came before
        // it.
        done = false;
        auto& s = SoundEffects();
        // Tested before anything is touched: a refusal leaves the engine and the sound tables as
        // they were.
        if (!Lifecycle().ResourcesRegistered || vb::Trim(CurrentSystemFolder()).empty() || Settings().NoFX)
            return;
        if (VXSInitializeSoundEngine(window)) {
            auto& lib = Sound();
            lib.VXSSetSoundDir("");
            lib.VXSSetSoundDir(sysGetFileName("VEXMORSoundFX/", "Resource/"));
            const std::string defaults = SystemFolder() + "Vexmor/Resource/";
            // Just one of the two is handed over: the single file when it exists, otherwise the
            // folder.
            if (vb::FileExists(defaults + "VEXMORSoundFX.VXR"))
                lib.VXSSetSoundDir(defaults + "VEXMORSoundFX.VXR");
            else
                lib.VXSSetSoundDir(defaults + "VEXMORSoundFX/");
            lib.VXSSetWorldScale(3.0f);
        }
        // An empty sound table still has its one blank entry.
        const std::size_t count = std::max<std::size_t>(1, Tables().sound.SoundDefTable.size());
        // Entry 0 stands for "not loaded", so it has to exist even in an empty list. Both tables
        // are reset together, because the slots are indices into LoadedWaves, and before the first
        // sound below, which looks itself up in them.
        s.LoadedWaves.assign(1, LoadedWave{});
        s.SoundSlots.assign(count, {0, 0});
        VXSPlayWave(musGetIndexFromPlayID("INTR"));
        done = true;
    });
    return done;
}

bool qvDeInitializeFX() {
    try {
        auto& f = Flags();
        if (f.SoundStarted) {
            WaveOptions end;
            end.looping = true;
            // The loop's handle belongs to the running engine, so it is ended before VXSDone. If
            // either call throws, SoundStarted stays true and a later call tries again.
            VXSPlayWave(-1, end);
            Sound().VXSDone();
            f.SoundStarted = false;
            // No handle of the ended engine is used again.
            SoundEffects().BackgroundLoopHandle = 0;
            SoundEffects().BackgroundSoundIndex = -1;
        }
    } catch (const std::exception& error) {
        qvMessageBox(ErrorReportText(AsRuntimeError(error).description(), kModule, "qvDeInitializeFX"));
    }
    return true;
}

bool musApplySoundSettings() {
    return true;
}

void musPlayMonsterSound(int kind, MonsterSoundSet set) {
    // Tested before the lookup, so with effects off a bad kind raises nothing and no random number
    // is used up.
    if (Settings().NoFX) return;
    const auto& monster = MonsterKind(kind);
    const std::size_t at =
        kMonsterSoundsAt + 6 * static_cast<std::size_t>(set) + 2 * static_cast<std::size_t>(Pick());
    VXSPlayWaveObject(monster.IntegerAt(at));
}

void musPlayMonsterAttackSound(int kind) {
    musPlayMonsterSound(kind, MonsterSoundSet::Attack);
}
void musPlayMonsterHurtSound(int kind) {
    musPlayMonsterSound(kind, MonsterSoundSet::Hurt);
}
void musPlayMonsterDeathSound(int kind) {
    musPlayMonsterSound(kind, MonsterSoundSet::Death);
}
void musPlayMonsterHitSound(int kind) {
    musPlayMonsterSound(kind, MonsterSoundSet::Hit);
}

void musPlayMonsterGeneralSound(int kind, const SoundVector& position) {
    if (Settings().NoFX) return;
    const auto& monster = MonsterKind(kind);
    // General is set 3, so the offset is 318, 320 or 322.
    const std::size_t at = kMonsterSoundsAt + 6 * static_cast<std::size_t>(MonsterSoundSet::General) +
                           2 * static_cast<std::size_t>(Pick());
    ObjectWaveOptions options;
    options.location = position;
    options.noBroadcast = true;
    VXSPlayWaveObject(monster.IntegerAt(at), options);
}

void musPlayItemSound1(int member, int item) {
    if (Settings().NoFX) return;
    const int sex = Party().Member(member).Sex;
    ObjectWaveOptions options;
    // SoundSlots keeps two entries for a sound, so only 0 and 1 can name a variant.
    options.variant = sex;
    VXSPlayWaveObject(PickFrom(ItemKind(item).Sounds1), options);
}

void musPlayItemSound2(int item, int flag) {
    if (Settings().NoFX) return;
    const auto& kind = ItemKind(item);
    VXSPlayWaveObject(PickFrom(flag == 0 ? kind.Sounds2 : kind.Sounds3));
}

void musPlayItemSound3(int item) {
    if (Settings().NoFX) return;
    VXSPlayWaveObject(PickFrom(ItemKind(item).Sounds4));
}

// A class without a case of its own, negative ones included, gets 4: class 9 gives 44, class 3
// gives 4.
int DefaultSpellSound(int spellClass) {
    switch (spellClass) {
    case 0:
        return 28;
    case 1:
        return 42;
    case 2:
        return 33;
    case 9:
        return 44;
    default:
        return 4;
    }
}

bool qvPlaySpellCast(int spell) {
    bool result = false;
    RetryOrReport(kModule, "qvPlaySpellCast", [&] {
        result = false;
        if (Settings().NoFX) return;
        const auto& row = SpellRow(spell);
        int sound = row.IntegerAt(kSpellCastSoundAt);
        // Zero or less means the spell has no sound of its own: a stored 0 with class 2 plays 33.
        if (sound <= 0) sound = DefaultSpellSound(row.IntegerAt(kSpellClassAt));
        VXSPlayWaveObject(sound);
        // True says that a sound was asked for, not that it was heard: the answer of
        // VXSPlayWaveObject is dropped.
        result = true;
    });
    return result;
}

bool qvPlayMonsterGeneralSounds(int group) {
    bool result = false;
    RetryOrReport(kModule, "qvPlayMonsterGeneralSounds", [&] {
        result = false;
        const auto& leader = Party().Member(0);
        // This has to come before the test for a negative group, as kPartyGroup is negative
        // itself. Other negative numbers, -1 included, end with false.
        if (group == kPartyGroup) group = leader.CellGroup;
        // Maze places count from 1 and the renderer's from 0, with the level in the middle: X 5,
        // level 2, Z 7 becomes 4, 1, 6.
        SoundVector position{static_cast<float>(leader.MazeX - 1), static_cast<float>(leader.MazeLevel - 1),
                             static_cast<float>(leader.MazeZ - 1)};
        if (group < 0) return;
        for (int sub = 0; sub < 4; ++sub) {
            const SubGroupSounds info = MonsterGroups().SubGroup(group, sub);
            // Without this an empty sub-group would still get one roll, since the loop below runs
            // Count + 1 times.
            if (info.Count <= 0) continue;
            for (int roll = 0; roll <= info.Count; ++roll) {
                if (!(vb::Rnd() * 100 < 50)) continue;
                const std::int32_t object =
                    MonsterGroups().monGetNearestMonsterID(group, sub, -1, -1.0f, position, true, true);
                if (object < 0) continue;
                std::array<float, 6> location{};
                Service<RendererObjectExports>().VXVGetObjectLocation(object, location);
                // The next search starts from the monster just found, not from the party, and this
                // carries over into the following sub-groups.
                position = {location[0], location[1], location[2]};
                // A kind of -1 would raise in MonsterKind, so it makes no sound, though the search
                // has already moved on to its place.
                if (info.KindIndex != -1) musPlayMonsterGeneralSound(info.KindIndex, position);
            }
        }
        result = true;
    });
    return result;
}

} // namespace vx
