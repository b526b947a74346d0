/*
 * Collects the reset functions of the program's state pieces in one registry and runs them, for
 * one state object or for all. Both resets walk the sorted copy from GameStateParts, so layer and
 * name decide the order, not the moment of registration.
 */
#include "client/foundation/game_state.hpp"

#include <algorithm>

namespace vx {
namespace {
// Registrations run from static initialisers in other sources, in no fixed order between them. A
// function-local static is built on first use, so the first registration finds a vector ready.
std::vector<GameStatePart>& Parts() {
    static std::vector<GameStatePart> parts; // not game state: the registry of its parts
    return parts;
}
} // namespace

bool RegisterGameStatePart(GameStatePart part) {
    Parts().push_back(part);
    return true;
}

std::vector<GameStatePart> GameStateParts() {
    std::vector<GameStatePart> ordered = Parts();
    std::sort(ordered.begin(), ordered.end(), [](const GameStatePart& a, const GameStatePart& b) {
        if (a.layer != b.layer) return a.layer > b.layer;
        return a.name < b.name;
    });
    return ordered;
}

std::string_view GameStateObjectName(GameStateObject object) {
    switch (object) {
    case GameStateObject::Tables:
        return "tables";
    case GameStateObject::Party:
        return "party";
    case GameStateObject::World:
        return "world";
    case GameStateObject::Session:
        return "session";
    case GameStateObject::Settings:
        return "settings";
    case GameStateObject::Screens:
        return "screens";
    case GameStateObject::Bridge:
        return "bridge";
    }
    return "?";
}

void ResetStateObject(GameStateObject object) {
    for (const GameStatePart& part : GameStateParts())
        if (part.object == object) part.reset();
}

void ResetGameState() {
    for (const GameStatePart& part : GameStateParts())
        part.reset();
}

} // namespace vx
