// The game's program-wide state, held in a few named state objects and reset together.
//
// Each piece of state lives in the layer that owns it (the party in the rules, the monster
// groups with the monsters) and registers its reset here under its state object, next to
// its storage:
//
//     VX_GAME_STATE_PART(Party, Rules, "party", ResetPartyState);    // party_state.cpp
//
// so this layer resets every layer's state without including upward, and a piece that is
// not linked into a program has no state to reset. Nothing else keeps a list of resets.
#pragma once

#include <string_view>
#include <vector>

namespace vx {

// The named state objects.
enum class GameStateObject {
    Tables,   // the loaded game system's tables and what is derived from them
    Party,    // the local party and the rules' results about its members
    World,    // the maze, the monsters, the clock, the stores, combat and spells in play
    Session,  // the program's run: its flags, the load's progress, the reports already made
    Settings, // the options read from the settings and the folders of the game system
    Screens,  // the screens' layout and focus, the graphic servers and their pictures
    Bridge,   // the renderer, the music and the sound effects as the game drives them
};

// The client's layers, lowest first (the include table of the client's folders).
enum class StateLayer {
    Foundation,
    Data,
    Rules,
    Maze,
    Systems,
    Presentation,
    Monsters,
    Spells,
    Records,
    City,
    Net,
    Startup,
    Screens,
    App,
};

struct GameStatePart {
    std::string_view name;
    GameStateObject object;
    StateLayer layer;
    void (*reset)();
};

// Registers a piece of state; called once per piece by VX_GAME_STATE_PART.
bool RegisterGameStatePart(GameStatePart part);
// Every registered piece in the order ResetGameState resets them: the highest layer first
// (its state may refer to a lower layer's, as pictures come from the graphic servers), and
// by name within a layer so that the order does not depend on the order of linking.
std::vector<GameStatePart> GameStateParts();
std::string_view GameStateObjectName(GameStateObject object);

// Puts every piece of one state object back to its start value.
void ResetStateObject(GameStateObject object);
// Puts every state object back to its start value: the program as it starts.
void ResetGameState();

} // namespace vx

#define VX_GAME_STATE_CONCAT_(a, b) a##b
#define VX_GAME_STATE_CONCAT(a, b) VX_GAME_STATE_CONCAT_(a, b)

// In the source that holds the piece's storage, at namespace scope inside namespace vx.
#define VX_GAME_STATE_PART(Object, Layer, name, reset)                                                       \
    namespace {                                                                                              \
    [[maybe_unused]] const bool VX_GAME_STATE_CONCAT(registeredStatePart, __LINE__) =                        \
        RegisterGameStatePart({name, GameStateObject::Object, StateLayer::Layer, &reset});                   \
    }
