// The management window's toolbar buttons with their pictures, and its icon. The content tool
// draws the pictures into the folder "Console" beside the programs; the window loads them from
// there, and a picture that is missing leaves its button with its caption alone.
#pragma once

namespace vx::server {

inline constexpr const char* kConsolePictureFolder = "Console";
// Square pictures, in pixels.
inline constexpr int kToolbarPictureSide = 32;
inline constexpr int kManagementIconSide = 32;
inline constexpr const char* kManagementIcon = "Management.png";

struct ToolbarPicture {
    const char* key;
    const char* caption;
    const char* file;
    // The letters the drawing carries.
    const char* mark;
};
// In toolbar order; a separator stands between two buttons.
inline constexpr ToolbarPicture kManagementButtons[] = {
    {"AntiCheat", "Anti-Cheat Settings", "AntiCheat.png", "AC"},
    {"Transfers", "Review Transfers", "Transfers.png", "Tr"},
    {"Messages", "Review Messages", "Messages.png", "Ms"},
    {"Users", "Review Users", "Users.png", "Us"},
    {"Billboard", "Review Billboard", "Billboard.png", "Bb"},
    {"DataManager", "Server Data Management", "DataManager.png", "Dm"},
    {"Backup", "Backup Server Data", "Backup.png", "Bk"},
    {"Restore", "Restore Server Data", "Restore.png", "Rs"},
};

} // namespace vx::server
