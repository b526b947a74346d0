// Installing the game system's textures, wall kinds, object and particle definitions and the
// maze size in the renderer, keeping the handles it returns.
#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_maze_exports.hpp"
#include "client/foundation/renderer_resource_exports.hpp"
#include "client/maze/maze_state.hpp"
#include "client/presentation/view_bridge.hpp"
#include "platform/vbrt/strings.hpp"

#include "client/foundation/game_boxes.hpp"
#include "platform/vbrt/clock_random.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace vx {
namespace {

// Each install loop calls this once per table entry, before it can skip the entry, so that the
// steps add up to the total set in InitializeVXVData.
void Advance() {
    LoadingWindow().AdvanceStep();
}

// The record's four-byte values as the renderer receives them: value n sits at byte 4n of the
// record in memory, texts two bytes a character.
class ParticleValues {
  public:
    // Places the fields by slot number. Slots 0 to 20 are not filled from the record and read as
    // 0.
    explicit ParticleValues(const ParticleDefRecord& r) {
        values_.fill(0);
        values_[21] = std::bit_cast<std::uint32_t>(r.StartValue);
        // Keeps the float's bits instead of converting the number: 1.0 is stored as 0x3F800000,
        // not as 1.
        values_[22] = static_cast<std::uint16_t>(r.Spare0);
        // The cast through 16 unsigned bits keeps the upper half zero: -1 becomes 0x0000FFFF.
        values_[23] = std::bit_cast<std::uint32_t>(r.InstallValue);
        values_[24] = static_cast<std::uint16_t>(r.Kind);
        for (std::size_t k = 0; k < r.Param.size(); ++k)
            values_[25 + k] = std::bit_cast<std::uint32_t>(r.Param[k]);
        for (std::size_t k = 0; k < 3; ++k)
            values_[50 + k] = std::bit_cast<std::uint32_t>(r.TargetParam[k]);
        values_[53] = std::bit_cast<std::uint32_t>(r.StartCount);
        values_[54] = std::bit_cast<std::uint32_t>(r.StartSpan);
        // Six blocks of four follow each other from slot 55: Curve[3][2] lands in 55 + 12 + 2 =
        // 69, and the last value in slot 78, the end of the array.
        for (std::size_t b = 0; b < 6; ++b)
            for (std::size_t k = 0; k < 4; ++k)
                values_[55 + b * 4 + k] = std::bit_cast<std::uint32_t>(r.Curve[b][k]);
    }
    // A slot above 78 throws std::out_of_range instead of reading past the array.
    std::uint32_t v(std::size_t n) const { return values_.at(n); }
    // The value read as a Single, rounded (halves to even) to a Long.
    std::uint32_t r(std::size_t n) const {
        // The step through int32 keeps negative values: -1.0 becomes 0xFFFFFFFF. The rounded value
        // has to fit a Long.
        return static_cast<std::uint32_t>(
            static_cast<std::int32_t>(std::nearbyint(std::bit_cast<float>(v(n)))));
    }

  private:
    std::array<std::uint32_t, 79> values_{};
};

void InstallWallKinds() {
    RendererResourceExports& view = Service<RendererResourceExports>();
    const auto& textures = Maze().textures.textures;
    const auto& kinds = Maze().textures.wallKinds;
    view.VXVRemoveWallKind(0);
    // Entry 0 is passed over, here as in the texture and object loops.
    for (std::size_t i = 1; i < kinds.size(); ++i) {
        const WallKind& w = kinds[i];
        Advance();
        const std::string second = vb::Trim(w.name);
        // A name that starts with a zero character counts as empty, and the renderer then gets a
        // null pointer instead of a text.
        const bool hasSecond = !second.empty() && second[0] != '\0';
        // The values go by position, so their order is part of the call.
        const std::array<std::int32_t, 10> a{w.door,         w.installArg5, w.walkThrough,  w.installArg7,
                                             w.installArg8,  w.installArg9, w.installArg10, w.secretValue1,
                                             w.secretValue2, w.installArg13};
        if (view.VXVInstallWallKind(w.number, w.texture, hasSecond ? second.c_str() : nullptr, a) == 0)
            qvMessageBox("Error Installing Wall Kind " + std::to_string(w.number) + "!", 0, "");
        // The wall kind takes effects1 from its texture, found by using the texture number as an
        // index; a number outside the table sets no effects.
        if (w.texture >= 0 && static_cast<std::size_t>(w.texture) < textures.size() &&
            textures[static_cast<std::size_t>(w.texture)].effects1 != 0)
            view.VXVSetWallEffects(w.number, textures[static_cast<std::size_t>(w.texture)].effects1);
    }
}

void InstallObjectDefinitions() {
    RendererResourceExports& view = Service<RendererResourceExports>();
    ObjectKindTables& objects = Maze().objectKinds;
    // The handle table must reach the highest kind number, which can exceed the count of kinds: 5
    // entries with a number 9 among them need 10 places. Without this the write to defHandles
    // below could run past the end.
    std::size_t highest = objects.kinds.size();
    for (const ObjectKind& k : objects.kinds)
        highest = std::max<std::size_t>(highest, k.number > 0 ? k.number + 1 : 0);
    if (objects.defHandles.size() < highest) objects.defHandles.resize(highest, 0);
    for (std::size_t i = 1; i < objects.kinds.size(); ++i) {
        const ObjectKind& k = objects.kinds[i];
        Advance();
        // Handles are kept by the kind's Number, which is how every user looks them up.
        if (k.number < 1) {
            ReportError("Object kind " + std::to_string(i) + " has the number " + std::to_string(k.number) +
                        " and is not installed.");
            continue;
        }
        const auto number = static_cast<std::size_t>(k.number);
        const std::string file = vb::Trim(k.definitionFile);
        // The kind's own number is passed when it has an ambient sound, not the ambientSound value
        // itself.
        const int sound = k.ambientSound > 0 ? k.number : 0;
        const std::uint32_t handle = view.VXVInstallObjectDefFile(sound, k.blocking, k.blocking, k.defArg4,
                                                                  k.defArg5, k.defArg6, file);
        objects.defHandles[number] = static_cast<std::int32_t>(handle);
        if (handle == 0) qvMessageBox("Error Installing Object " + k.definitionFile + "!", 0, "");
        if (k.scale != 1.0f && view.VXVSetObjectDefScale(handle, k.scale) == 0)
            qvMessageBox("Error Setting object Default Scale " + k.definitionFile + "!", 0, "");
        // The random number, scaled to the range from 0 to below 2, is drawn only for kinds with
        // an animation, since the first test stops the rest.
        if (k.animation > 0 && view.VXVSetObjectDefAnimation(handle, k.animation, 2.0f * vb::Rnd()) == 0)
            qvMessageBox("Error Setting DefAnimation for Object " + k.definitionFile + "!", 0, "");
        if (view.VXVSetObjectDefMonsterSpeed(handle, 1.0f) == 0)
            qvMessageBox("Error Setting VXVSetObjectDefMonsterSpeed for Object " + k.definitionFile + "!", 0,
                         "");
    }
}

} // namespace

// Builds the argument list for one definition. The pointers in the result lead into the caller's
// blocks array, which must therefore outlive it. The order of values differs by kind and must
// match the install call that VXVinitializeParticles picks for the same Kind.
ParticleDefArgs ParticleInstallArgs(const ParticleDefRecord& record, std::array<float, 24>& blocks) {
    const ParticleValues p(record);
    for (std::size_t b = 0; b < 6; ++b)
        for (std::size_t k = 0; k < 4; ++k)
            blocks[b * 4 + k] = record.Curve[b][k];
    ParticleDefArgs args;
    // Block b starts at place 4b, so block 2 covers blocks[8] to blocks[11].
    for (std::size_t b = 0; b < 6; ++b)
        args.blocks[b] = &blocks[b * 4];
    switch (record.Kind) {
    case 2:
        // The last five go as rounded whole numbers, the others as raw bits. Slots 70 and 69 are
        // Curve[3][3] and Curve[3][2], in that reversed order.
        args.values = {p.v(23), p.v(28), p.v(29), p.v(38), p.v(30), p.v(31),
                       p.r(43), p.r(42), p.r(44), p.r(70), p.r(69)};
        // Blood takes the first block alone.
        for (std::size_t b = 1; b < 6; ++b)
            args.blocks[b] = nullptr;
        break;
    case 0:
        args.values.push_back(p.v(23));
        // Slots 25 to 45 are Param[0] to Param[20], which makes 22 values with the one before.
        for (std::size_t n = 25; n <= 45; ++n)
            args.values.push_back(p.v(n));
        break;
    case 1:
        // Sixteen values, led by the three TargetParam entries; slots between them such as 34 and
        // 42 to 44 are left out.
        args.values = {p.v(50), p.v(51), p.v(52), p.v(27), p.v(30), p.v(31), p.v(32), p.v(33),
                       p.v(35), p.v(36), p.v(37), p.v(38), p.v(39), p.v(40), p.v(41), p.v(45)};
        break;
    default:
        break;
    }
    return args;
}

// A failed install shows a message and the loop goes on; the result is true in either case.
bool InstallTextures() {
    RendererResourceExports& view = Service<RendererResourceExports>();
    const auto& textures = Maze().textures.textures;
    // Comes before the loop, so that the removal does not meet the textures installed below.
    view.VXVRemoveTexture(-1);
    for (std::size_t i = 1; i < textures.size(); ++i) {
        const Texture& t = textures[i];
        Advance();
        const std::string name = vb::Trim(t.secondFile);
        if (name.empty()) continue;
        if (view.VXVInstallTextureFile(vb::Trim(t.firstFile), name, t.number, t.installArg4, t.installArg5,
                                       static_cast<float>(t.installArg6)) == 0)
            qvMessageBox("Error Installing Texture " + name + "!", 0, "");
        if (t.slide1 > 0 || t.slide2 > 0) view.VXVSetTextureSlide(t.number, t.slide1, t.slide2);
        // effects1 alone does not lead to this call; InstallWallKinds passes it on with the wall
        // kinds that use the texture.
        if (t.effects4 != 0 || t.effects3 != 0 || t.effects2 != 0)
            view.VXVSetTextureEffects(t.number, t.effects1, t.effects2, t.effects3, t.effects4);
        // skyValue1 is the record's second sky value (above 0 also a sky), skyValue2 its first.
        if (t.sky != 0 || t.skyValue1 > 0)
            view.VXVSetTextureSky(t.number, static_cast<float>(t.skyValue1), static_cast<float>(t.skyValue2));
        // The blend field acts as a flag: whatever its nonzero value, 2 is sent.
        if (t.blend != 0) view.VXVSetTextureBlend(t.number, 2);
    }
    // These two use fixed numbers outside the table and take no progress step.
    view.VXVInstallTextureFile("PaneMazeMain", "PaneMazeMain", 25000, 0, 0, 0);
    view.VXVInstallTextureFile("FullScreenBorder", "FullScreenBorder", 25001, 0, 0, 0);
    return true;
}

bool VXVinitializeParticles() {
    try {
        CoreTables& tables = Tables().data;
        auto& handles = tables.ParticleHandleTable;
        // The handle table runs parallel to ParticleDefTable and only grows; new places hold 0.
        if (handles.size() < tables.ParticleDefTable.size())
            handles.resize(tables.ParticleDefTable.size(), 0);
        for (std::size_t i = 0; i < tables.ParticleDefTable.size(); ++i) {
            const ParticleDefRecord& record = tables.ParticleDefTable[i];
            // The storage behind the pointers in args lives for this pass of the loop only.
            std::array<float, 24> blocks{};
            const ParticleDefArgs args = ParticleInstallArgs(record, blocks);
            std::uint32_t handle = 0;
            switch (record.Kind) {
            case 0:
                handle = Service<RendererResourceExports>().VXVInstallRadialParticleDef(args);
                break;
            case 1:
                handle = Service<RendererResourceExports>().VXVInstallTargetParticleDef(args);
                break;
            case 2:
                handle = Service<RendererResourceExports>().VXVInstallBloodParticleDef(args);
                break;
            default:
                // An unknown kind leaves its handle place as it was.
                continue;
            }
            handles[i] = static_cast<std::int32_t>(handle);
        }
        return true;
    } catch (const std::exception& err) {
        // Handles stored before the exception remain in the table.
        ReportRuntimeError(AsRuntimeError(err), "modVXVModule", "VXVinitializeParticles");
        return false;
    }
}

// Runs the whole install once: with the flag set it returns at once, and the flag is set only
// after success, so a failed attempt is made again at the next call.
bool InitializeVXVData() {
    if (RendererDataInstalled()) return true;
    bool done = RetryOrReport("QVMazeModule", "InitializeVXVData", [] {
        // Counts entries from index 1, as the loops do, and keeps an empty table from wrapping
        // below zero. Tables of 11, 6 and 21 entries give 10 + 5 + 20 = 35 steps.
        const auto upper = [](std::size_t size) { return size > 0 ? static_cast<int>(size) - 1 : 0; };
        const MazeState& maze = Maze();
        LoadingWindow().SetInfo("Loading VXV Data...", upper(maze.textures.textures.size()) +
                                                           upper(maze.textures.wallKinds.size()) +
                                                           upper(maze.objectKinds.kinds.size()));
        // Wall kinds refer to textures by number, so the textures go first.
        InstallTextures();
        InstallWallKinds();
        InstallObjectDefinitions();
        // The result is not looked at: a particle failure is reported inside and does not stop the
        // install.
        VXVinitializeParticles();
        LoadingWindow().Hide();
        const DungeonHeader& header = maze.dungeon.header;
        // Levels are the middle coordinate: 30 columns, 10 levels and 25 rows give {30, 10, 25}.
        ViewBridge().MazeSize = vxv::Point3i{header.largestColumns, header.levelCount, header.largestRows};
        Service<RendererMazeExports>().VXVSetMazeDimensions(ViewBridge().MazeSize);
        // Replaces old lists with one fresh list per group definition; SubGroupFirstObject checks
        // its group against this size.
        Maze().groupMonsterObjects.assign(maze.dungeon.groupDefinitions.size(), GroupMonsterObjectList{});
    });
    if (done) SetRendererDataInstalled(true);
    return done;
}

// Finds the first entry whose Id begins with the given text, ignoring case. "fire" matches
// "Fireball" at 3 before "Fire" at 7, so table order decides. An empty text matches entry 0 if
// there is one; -1 means no match. The index belongs to MasterParticleTable.
int GetParticleDefIndex(const std::string& id) {
    std::string wanted = id;
    std::transform(wanted.begin(), wanted.end(), wanted.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    const auto& table = Tables().data.MasterParticleTable;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // An Id shorter than the wanted text stays shorter after the cut and so cannot match.
        std::string entry = table[i].Id.substr(0, std::min(table[i].Id.size(), wanted.size()));
        std::transform(entry.begin(), entry.end(), entry.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        if (entry == wanted) return static_cast<int>(i);
    }
    return -1;
}

} // namespace vx
