// The party's own characters stand in the view as figures where its camera is: they hold the place
// their companions follow. The party never sees them, not even while a figure walks a little
// ahead of or behind the camera; nor another player's figure in the same place, which a cell
// ahead is seen.
#include "client/foundation/renderer_object_exports.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/maze/movement_common.hpp"
#include "client/net/player_figures.hpp"
#include "client/rules/game_users.hpp"
#include "tests/playthrough/play_world.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

vx::RendererObjectExports& View() {
    return vx::Service<vx::RendererObjectExports>();
}

// The maze under the view's texts (left 0.6, from 0.2 to 0.8 of the height).
double MazeChange(const forms::Picture& before, const forms::Picture& after) {
    return vxplay::ChangedShare(before, after, 0, 0.2, 0.6, 0.8);
}

// Shots with a figure at each point around the eye where a walk leaves it for a moment: a
// quarter cell ahead of, behind and beside the camera, and at the eye itself.
std::vector<forms::Picture> ShotsAround(vxplay::PlayWorld& world, std::uint32_t figure,
                                        const std::array<float, 6>& eye, const std::string& name) {
    constexpr float kOffsets[][2] = {{0, 0}, {0.25f, 0}, {-0.25f, 0}, {0, 0.25f}, {0, -0.25f}};
    std::vector<forms::Picture> shots;
    for (const auto& offset : kOffsets) {
        vxv::Location at;
        at.x = eye[0] + offset[0];
        at.y = eye[1];
        at.z = eye[2] + offset[1];
        View().VXVSetObjectLocation(figure, at);
        vxplay::SteadyLight();
        world.Shot(name + "_" + std::to_string(shots.size()));
        shots.push_back(world.LastShot());
    }
    return shots;
}

TEST(OwnFigure, ThePartyNeverSeesItsOwnFiguresButSeesAnotherPlayersInTheirPlace) {
    vxplay::PlayWorld world({1234.5f, 4321, 320, 240});
    ASSERT_TRUE(world.Start() && world.CreateParty() && world.EnterDungeon())
        << testing::PrintToString(world.Errors());

    // The party's own figures, made as internet play makes them for its own characters.
    std::vector<vx::clsUserInfo*> own;
    for (auto& [key, user] : vx::GameUsersData().users)
        if (user.CIIndex >= 0) own.push_back(&user);
    ASSERT_EQ(own.size(), world.Party().PartyCharacters.size());
    for (vx::clsUserInfo* user : own)
        ASSERT_TRUE(vx::CreatePlayerObject(*user)) << user->CharName;
    std::array<float, 6> eye{};
    ASSERT_NE(View().VXVGetObjectLocation(own.front()->PlayerObjectID, eye), 0);
    EXPECT_EQ(eye[0], static_cast<float>(world.Leader().MazeX - 1));
    EXPECT_EQ(eye[2], static_cast<float>(world.Leader().MazeZ - 1));

    // The view with the party's figures, the leader's moved about the eye, and without them.
    const auto leader = static_cast<std::uint32_t>(own.front()->PlayerObjectID);
    const std::vector<forms::Picture> withOwn = ShotsAround(world, leader, eye, "own_figure");
    View().VXVSetObjectLocation(leader, vxv::Location{eye[0], eye[1], eye[2], eye[3], eye[4], eye[5]});
    for (vx::clsUserInfo* user : own)
        vx::DeletePlayerObject(*user);
    vxplay::SteadyLight();
    world.Shot("own_figures_gone");
    const forms::Picture without = world.LastShot();
    for (std::size_t i = 0; i < withOwn.size(); ++i)
        EXPECT_LT(MazeChange(without, withOwn[i]), 0.01) << "the party sees its own figure in shot " << i;

    // Another player of the leader's race on the party's cell stands at its eye: the party
    // never sees it from inside. (A little off the eye the torch's light here differs by a few
    // per cent with the figure about; that it is not drawn there the renderer's scene test
    // checks by its pixels.)
    vx::clsUserInfo other;
    other.Key = "9999";
    other.CharName = "Stranger";
    other.Race = world.Leader().Race;
    other.Sex = world.Leader().Sex;
    other.InGame = true;
    other.Hits = other.MaxHits = 10;
    other.SetLocationX(world.Leader().MazeX);
    other.SetLocationY(world.Leader().MazeLevel);
    other.SetLocationZ(world.Leader().MazeZ);
    other.SetGroup(world.Leader().CellGroup);
    ASSERT_TRUE(vx::CreatePlayerObject(other));
    const auto figure = static_cast<std::uint32_t>(other.PlayerObjectID);
    const std::vector<forms::Picture> withOther = ShotsAround(world, figure, eye, "other_figure");
    EXPECT_LT(MazeChange(without, withOther.front()), 0.01) << "another's figure seen from inside";

    // The party turned to an open side, the other player's figure a cell ahead is seen.
    const vx::CharacterRecord& at = world.Leader();
    int open = 0;
    for (int facing = 1; facing <= 4 && open == 0; ++facing)
        if (vx::PassableWord(vx::CellAt(at.MazeX, at.MazeZ, at.MazeLevel).words[vx::Side(facing)->wallWord],
                             true))
            open = facing;
    ASSERT_NE(open, 0) << "the first cell has an open side";
    world.Face(open);
    vxv::Location ahead{eye[0] + static_cast<float>(vx::Side(open)->dColumn),
                        eye[1],
                        eye[2] + static_cast<float>(vx::Side(open)->dRow),
                        eye[3],
                        eye[4],
                        eye[5]};
    View().VXVSetObjectLocation(figure, ahead);
    vxplay::SteadyLight();
    world.Shot("other_figure_a_cell_ahead");
    const forms::Picture seenAhead = world.LastShot();
    vx::DeletePlayerObject(other);
    vxplay::SteadyLight();
    world.Shot("nobody_a_cell_ahead");
    EXPECT_GT(MazeChange(world.LastShot(), seenAhead), 0.05)
        << "another player's figure a cell ahead is seen";
    EXPECT_TRUE(world.Errors().empty()) << testing::PrintToString(world.Errors());
}

} // namespace
