// The texts of the main window's misc page, built from the game's tables without the form:
// a spell, an item or a companion as far as the active character knows it, in a detail view
// and a description view. A field the view leaves unset keeps what the page showed before.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vx::screens {

struct InfoView {
    enum class Picture { Keep, Hide, Show, Bitmap, Companion };
    std::optional<std::string> title;       // lblPaneMiscInfo
    std::optional<std::string> data;        // lblPaneMiscData
    std::optional<std::string> description; // lblPaneMiscDescription
    Picture picture = Picture::Keep;
    std::string bitmap;        // Bitmap: the renderer's bitmap name
    std::int16_t monster = -1; // Companion: the monster kind drawn
    std::optional<bool> infoButton;
    std::optional<bool> talkButton;
    bool clearTags = false; // the description's and the Info button's tags
};

// The call tag's kinds.
inline constexpr int kInfoItem = 1, kInfoMonster = 4, kInfoSpell = 5, kInfoItemText = 6, kInfoMonsterText = 7,
                     kInfoSpellText = 8;

// The "Special:" text of a spell's effect code (already without the whole-party 200).
std::string SpellEffectText(int effectCode, int spellClass);
// An item's title by identification level and the inventory entry's variant.
std::string ItemInfoTitle(int itemRow, int variant, int idLevel);

// Each builder fills `view` as it goes, so what was built before a raised error still shows.
void SpellDetailView(int spellRow, InfoView& view);
void SpellDescriptionView(int spellRow, InfoView& view);
void ItemDetailView(int itemRow, int variant, int idLevel, InfoView& view);
void ItemDescriptionView(int itemRow, int variant, int idLevel, InfoView& view);
// The companion of the misc page (CompanionDetail); a companion of the active character is
// copied from its slot again first.
void MonsterDetailView(InfoView& view);
void MonsterDescriptionView(InfoView& view);

// The view of the call tag's six numbers; kinds outside 1, 4 to 8 leave it empty.
void BuildInfoView(const std::array<int, 6>& numbers, InfoView& view);

inline constexpr const char* kSpellInfoFile = "VEXMORInfoSpell.VXD";
inline constexpr const char* kItemInfoFile = "VEXMORInfoItems.VXD";
inline constexpr const char* kMonsterInfoFile = "VEXMORInfoMonsters.VXD";

} // namespace vx::screens
