// The client's program-wide truth values, in one state object that tests reset. Each flag
// has one owner that sets and clears it (noted beside it); everyone else only reads it.
#pragma once

#include "client/foundation/service_slot.hpp"

namespace vx {

struct ProgramFlags {
    bool FullScreenActive = false;   // the client runs full screen now (renderer start, main loop)
    bool FullScreenLayout = false;   // screens lay out for 800 x 600 (always changed with the above)
    bool GameMinimized = false;      // main window minimised: sound effects and several timers hold
    bool PopupMenuShown = false;     // the main window's popup menu is up
    bool QuitRequested = false;      // the program is ending: the main loop ends
    bool ShuttingDown = false;       // the end-of-program routine runs
    bool RendererStarted = false;    // the renderer runs
    bool SoundStarted = false;       // the sound library runs
    bool RendererDataLoaded = false; // the renderer holds the game system's data
    bool InDungeon = false;          // the dungeon screen is active
    bool DungeonEntered = false;     // the party has entered the dungeon since its last shut-down
    bool InGame = false;             // play has been entered
    bool CombatPaused = false;       // combat paused by the player (key commands, combat-paused window)
    // The connection's names cross between the client's pieces: Connected is the one side's
    // MultiplayerMode (UsersLink::MultiplayerMode()); MultiplayerActive is its MultiplayerGame;
    // the other side's MPCharacterMode is UsersLink::MultiplayerGame().
    bool Connected = false;          // the TCP connection to a game server is open
    bool MultiplayerActive = false;  // play on a game server runs
    bool ConnectionLost = false;     // the connection to the server was lost (multiplayer client)
    bool SystemLoaded = false;       // a game system is loaded
    bool SaveNeeded = false;         // game data may have changed since the last save
    bool SaveFailed = false;         // a save of the game data failed in this run
    bool ErrorLogEnabled = false;    // reports are appended to RADOZE.TXT
    bool NoTopMost = false;          // loading and floating message windows are not top-most
    bool MainLoopErrorShown = false; // the main loop has reported an error once
};

ProgramFlags& Flags();
void ResetProgramFlags();

// What UnwindingProgramEnd raises: it unwinds to the program's entry, which releases
// what the start holds (the view, the sound, the windows) in order and returns the exit
// code. Not a std::exception, so no step's error handler takes it for an error.
struct ProgramEndRequest {
    int exitCode = 0;
};

// Ends the program at once: no window is closed through its own handling and nothing is
// saved (a refused start-up, a declined wipe). The slot's default raises "not available";
// the wirings install UnwindingProgramEnd; tests install one that records the request and
// returns; callers then stop what they were doing.
class ProgramEnd {
  public:
    virtual ~ProgramEnd() = default;
    virtual void EndProgramNow(int exitCode);
};
VX_DECLARE_SERVICE(ProgramEnd);

// The program's own: raises ProgramEndRequest to the program's entry.
class UnwindingProgramEnd : public ProgramEnd {
  public:
    void EndProgramNow(int exitCode) override;
};
inline void EndProgramNow(int exitCode = 0) {
    Service<ProgramEnd>().EndProgramNow(exitCode);
}

} // namespace vx
