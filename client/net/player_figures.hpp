// The figures of the game's users in the dungeon view: every user that stands in the dungeon
// is a figure of the renderer, and so is each of its living companions, which follows it.
// Another player's figure shows its race and sex; this client's own characters stand there as
// the radius-less own-figure kind, so that their companions have a master to follow.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "view/engine/view_types.hpp"

namespace vx {

class clsUserInfo;
class clsCompanion;

// The kind shown for another player when its race and sex name no object kind.
inline constexpr const char* kFallbackFigureKind = "CWARR";

// GetPlayerObjectName: the race's name and the first letter of the sex's name, upper case;
// empty when either is not in its table.
std::string GetPlayerObjectName(const clsUserInfo& user);

// CreatePlayerObject: true when the user has a figure afterwards. Nothing is made until the
// renderer holds the game's data and the dungeon; a carried body and a user outside the
// dungeon get none, and a figure such a user still has is taken away.
bool CreatePlayerObject(clsUserInfo& user);
// DeletePlayerObject: the user's figure and its companions' figures removed; with
// `tellServer` each companion goes through DeleteCompanionObject, which tells the server.
void DeletePlayerObject(clsUserInfo& user, bool tellServer = false);
// CreatePlayerCompanions: figures for the living companions without one (only the companion
// in `slot` when it is 0 or more); the others lose theirs first unless `keep`.
void CreatePlayerCompanions(clsUserInfo& user, bool keep = false, int slot = -1);
// CreateCompanionObject: true when the companion has a figure afterwards.
bool CreateCompanionObject(clsUserInfo& user, clsCompanion& companion);
// The companion's figure removed, if it has one.
void RemoveCompanionFigure(clsCompanion& companion);

// The renderer location of a cell: (X - 1, level - 1, Z - 1), facing as the view turns it.
vxv::Location FigureLocation(int x, int level, int z, float heading = 0);
// Moves the user's figure to a renderer point, walking or placed at once.
void MoveUserFigure(clsUserInfo& user, const std::array<float, 3>& point, bool walk);
// What a movement code does to a figure: 9 falls dead, 10 stands again, 11 walks, 12 is
// placed, any other is played as that action.
void PlayMoveCode(std::int32_t figure, int moveCode, const vxv::Location& location);
// The figure's texture after its invisible state changed: "INVIS" while the user is invisible
// and the active character cannot see the invisible, else its own.
void ShowFigureVisibility(clsUserInfo& user);

} // namespace vx
