/*
 * Puts the users of an internet game into the 3D view as figures, with their companions bound to
 * them, and moves, animates, retextures and removes them. The renderer's handle, kept in a user's
 * PlayerObjectID and a companion's ObjectID, ties a record to its figure, and 0 means there is
 * none. A user's figure has to exist before its companions' figures, since they take its handle as
 * their master; removal runs the other way round. Moves and texture changes for a user without a
 * figure do nothing.
 */
#include "client/net/player_figures.hpp"

#include <vector>

#include "client/foundation/error_report.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_bridge.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/texture_table.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "modVEXMORClient";
constexpr int kPlayerMode = 4;    // a player figure standing
constexpr int kCompanionMode = 5; // a companion following its master
constexpr int kDeathAction = 9;
constexpr int kInvisibleState = 4;
constexpr int kSeeInvisibleState = 5;

RendererObjectExports& View() {
    return Service<RendererObjectExports>();
}

// The order matters: the bridge is asked about the dungeon only once the renderer's data is
// installed.
bool ViewHoldsTheDungeon() {
    return RendererDataInstalled() && Service<RendererBridge>().DungeonRegistered();
}

// A kind outside the table raises a subscript error, which ends the creation inside the caller's
// RunReported before a figure is added.
std::uint32_t DefinitionOfKind(int kind) {
    const auto& handles = Maze().objectKinds.defHandles;
    if (kind < 0 || static_cast<std::size_t>(kind) >= handles.size()) vb::Raise(vb::ErrSubscript);
    return static_cast<std::uint32_t>(handles[static_cast<std::size_t>(kind)]);
}

vxv::Location LocationOf(const clsUserInfo& user) {
    return FigureLocation(user.LocationX(), user.LocationY(), user.LocationZ());
}

// The kind name a remote user's figure shows.
std::string FigureKindName(const clsUserInfo& user) {
    const std::string name = GetPlayerObjectName(user);
    if (name.empty() || GetObjectKindFromStringID(name) == 0) return kFallbackFigureKind;
    return name;
}

// An active index outside the party falls back to character 0, and an empty party sees nothing
// invisible.
bool ActiveCharacterSeesInvisible() {
    PartyState& party = Party();
    if (party.PartyCharacters.empty()) return false;
    const int active =
        party.ActiveCharacter >= 0 && party.ActiveCharacter <= party.UpperBound() ? party.ActiveCharacter : 0;
    return party.Member(active).Conditions[kSeeInvisibleState] != 0;
}

// The texture a remote user's figure wears now.
int FigureTexture(const clsUserInfo& user) {
    if (user.SpecialValue(kInvisibleState) != 0 && !ActiveCharacterSeesInvisible())
        return GetTextureKindFromStringID("INVIS");
    return GetTextureKindFromStringID(FigureKindName(user));
}

// Takes the handle by reference and zeroes it, so a second removal does nothing and a later
// creation knows that a new figure is needed.
void RemoveFigure(std::int32_t& handle) {
    if (handle > 0) View().VXVRemoveObject(static_cast<std::uint32_t>(handle));
    handle = 0;
}

} // namespace

// Joins the race name and the first letter of the sex name in capitals: race "Elf" with a sex name
// starting with "M" gives "ELFM". A race or sex outside its table, or a blank race name, gives an
// empty string.
std::string GetPlayerObjectName(const clsUserInfo& user) {
    const auto& races = RulesData().RaceTable;
    if (user.Race < 0 || static_cast<std::size_t>(user.Race) >= races.size()) return {};
    if (user.Sex < 0 || static_cast<std::size_t>(user.Sex) >= SexNames.size()) return {};
    const std::string race = vb::UCase(vb::Trim(races[static_cast<std::size_t>(user.Race)].Name));
    if (race.empty()) return {};
    return race + vb::UCase(std::string(SexNames[static_cast<std::size_t>(user.Sex)].substr(0, 1)));
}

// Cells and levels count from 1, the view from 0, and the level becomes the height: column 5,
// level 2, row 7 stands at x 4, y 1, z 6.
vxv::Location FigureLocation(int x, int level, int z, float heading) {
    vxv::Location location;
    location.x = static_cast<float>(x - 1);
    location.y = static_cast<float>(level - 1);
    location.z = static_cast<float>(z - 1);
    location.yaw = heading;
    return location;
}

// True means that the user has a figure afterwards, whether new or from before. An existing figure
// is left where it stands; moving it is up to MoveUserFigure or PlayMoveCode.
bool CreatePlayerObject(clsUserInfo& user) {
    bool made = false;
    RunReported(kModule, "CreatePlayerObject", [&] {
        if (!ViewHoldsTheDungeon()) return;
        // Two kinds of user get no figure: a body with no hits that someone carries, and one
        // outside the dungeon, with a negative group or level 0.
        const bool carriedBody = user.Hits == 0 && user.Carried >= 0;
        const bool outside = user.Group() < 0 || user.LocationY() == 0;
        if (carriedBody || outside) {
            // A figure left from before would stand where the user no longer is.
            if (user.PlayerObjectID > 0) DeletePlayerObject(user);
            return;
        }
        if (user.PlayerObjectID > 0) {
            made = true;
            return;
        }
        const vxv::Location location = LocationOf(user);
        RendererObjectExports& view = View();
        std::uint32_t figure = 0;
        // A negative CIIndex marks a remote user, shown by race and sex. This client's own
        // characters take the own-figure kind instead.
        if (user.CIIndex < 0) {
            const std::string kind = FigureKindName(user);
            figure = view.VXVAddObject(location, DefinitionOfKind(GetObjectKindFromStringID(kind)), 0);
            if (figure == 0) return;
            view.VXVSetObjectTextureOverride(static_cast<std::int32_t>(figure), FigureTexture(user));
            view.VXVSetMonsterMode(figure, kPlayerMode);
            user.PlayerObjectID = static_cast<std::int32_t>(figure);
            view.VXVSetObjectLocation(figure, location);
            // A user already dead when the figure is made gets the same death action and mode 0
            // that move code 9 gives.
            if (user.Dead() > 0) {
                view.VXVMonsterAction(figure, kDeathAction);
                view.VXVSetMonsterMode(figure, 0);
            }
        } else {
            const std::uint32_t definition = DefinitionOfKind(kOwnFigureObjectKind);
            figure = view.VXVAddObject(location, definition, 0);
            if (figure == 0) return;
            // Set on the definition and not on the single figure, so it holds for the own-figure
            // kind as a whole.
            view.VXVSetObjectDefRadius(definition, 0);
            view.VXVSetMonsterMode(figure, kPlayerMode);
            user.PlayerObjectID = static_cast<std::int32_t>(figure);
            view.VXVSetObjectLocation(figure, location);
        }
        // Comes after PlayerObjectID is stored in either branch, because CreateCompanionObject
        // makes nothing for a user without a handle.
        CreatePlayerCompanions(user);
        made = true;
    });
    return made;
}

// Companions go before their master. Without tellServer they lose just their figures and keep
// their records, so a later CreatePlayerObject can show them again; with it, each goes through
// DeleteCompanionObject. A user without a figure is left as it is, companions included.
void DeletePlayerObject(clsUserInfo& user, bool tellServer) {
    RunReported(kModule, "DeletePlayerObject", [&] {
        if (user.PlayerObjectID <= 0) return;
        for (auto& [slot, companion] : user.Companions) {
            if (tellServer)
                DeleteCompanionObject(user, companion);
            else
                RemoveFigure(companion.ObjectID);
        }
        RemoveFigure(user.PlayerObjectID);
    });
}

// With keep, standing figures stay and only missing ones are made; without it, each is removed
// first. A slot other than -1 limits the making, but not the removing, to the companion with that
// Index.
void CreatePlayerCompanions(clsUserInfo& user, bool keep, int slot) {
    RunReported(kModule, "CreatePlayerCompanions", [&] {
        for (auto& [key, companion] : user.Companions) {
            if (companion.ObjectID > 0 && !keep) RemoveFigure(companion.ObjectID);
            // A companion with a negative type or no hits left gets no figure.
            if (companion.ObjectID == 0 && companion.CompType() >= 0 && companion.Hits() > 0 &&
                (slot == -1 || slot == companion.Index))
                CreateCompanionObject(user, companion);
        }
    });
}

bool CreateCompanionObject(clsUserInfo& user, clsCompanion& companion) {
    bool made = false;
    RunReported(kModule, "CreateCompanionObject", [&] {
        if (!RendererDataInstalled()) return;
        if (companion.ObjectID > 0) {
            made = true;
            return;
        }
        if (user.PlayerObjectID <= 0 || user.LocationY() == 0) return;
        MazeState& maze = Maze();
        // The figure is found in steps: companion type to monster kind, its Figure to a texture,
        // the texture to an object kind, and that to the renderer's definition.
        const std::int16_t texture = GetTextureFromIndex(MonsterKind(companion.CompType()).Figure);
        if (texture < 0 || static_cast<std::size_t>(texture) >= maze.textures.textures.size())
            vb::Raise(vb::ErrSubscript);
        const int kind = maze.textures.textures[static_cast<std::size_t>(texture)].figureObjectKind;
        RendererObjectExports& view = View();
        const std::uint32_t figure = view.VXVAddObject(LocationOf(user), DefinitionOfKind(kind), 0);
        if (figure == 0) return;
        view.VXVSetObjectTextureOverride(static_cast<std::int32_t>(figure), texture);
        view.VXVSetMonsterMode(figure, kCompanionMode);
        const auto master = static_cast<std::uint32_t>(user.PlayerObjectID);
        view.VXVMonsterSetMaster(figure, master);
        const int permanent = view.VXVMonsterSetPermanentMaster(figure, master);
        // Stored before the result of the binding is looked at: if the permanent master was not
        // set, the error is reported, but the figure stays and can still be removed by its handle.
        companion.ObjectID = static_cast<std::int32_t>(figure);
        if (permanent == 0) ReportError("VXVSetObjectLocation 0 in CreateCompanionObject!");
        made = true;
    });
    return made;
}

void RemoveCompanionFigure(clsCompanion& companion) {
    RemoveFigure(companion.ObjectID);
}

// The point is already in the view's coordinates and is used without the shift by one that
// FigureLocation makes.
void MoveUserFigure(clsUserInfo& user, const std::array<float, 3>& point, bool walk) {
    if (user.PlayerObjectID <= 0) return;
    vxv::Location location;
    location.x = point[0];
    location.y = point[1];
    location.z = point[2];
    const auto figure = static_cast<std::uint32_t>(user.PlayerObjectID);
    if (walk)
        View().VXVMonsterWalk(figure, location);
    else
        View().VXVSetObjectLocation(figure, location);
}

// Codes 9 to 12 have meanings of their own; any other code goes to the renderer unchanged as an
// action number. Code 11 is the walked step that FollowLeaderStep sends.
void PlayMoveCode(std::int32_t figure, int moveCode, const vxv::Location& location) {
    if (figure <= 0) return;
    RendererObjectExports& view = View();
    const auto handle = static_cast<std::uint32_t>(figure);
    switch (moveCode) {
    case 9:
        view.VXVMonsterAction(handle, kDeathAction);
        view.VXVSetMonsterMode(handle, 0);
        break;
    case 10:
        // Returns the figure to standing after code 9 has left it in mode 0.
        view.VXVSetMonsterMode(handle, kPlayerMode);
        break;
    case 11:
        view.VXVMonsterWalk(handle, location);
        break;
    case 12:
        view.VXVSetObjectLocation(handle, location);
        break;
    default:
        view.VXVMonsterAction(handle, moveCode);
        break;
    }
}

void ShowFigureVisibility(clsUserInfo& user) {
    // Own characters stand as the own-figure kind, which has no race to show.
    if (user.PlayerObjectID <= 0 || user.CIIndex >= 0 || !RendererDataInstalled()) return;
    View().VXVSetObjectTextureOverride(user.PlayerObjectID, FigureTexture(user));
}

} // namespace vx
