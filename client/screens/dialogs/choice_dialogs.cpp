/*
 * Passes the rules' questions on to the two dialogs it holds by reference, so both must outlive
 * it. Calls that close or refill the target dialog do nothing unless it is loaded.
 */
#include "client/screens/dialogs/choice_dialogs.hpp"

#include "client/foundation/game_boxes.hpp"
#include "client/screens/dialogs/frm_interact.hpp"
#include "client/screens/dialogs/frm_item_interact.hpp"

namespace vx::screens {

int PlayChoiceDialogs::GetDestinationSlot(int index, const std::string& itemName) {
    return itemInteract_.GetDestinationSlot(index, itemName);
}

bool PlayChoiceDialogs::ChoiceDialogLoaded() {
    return forms::IsFormLoaded(interact_);
}

void PlayChoiceDialogs::HideChoiceDialog() {
    if (forms::IsFormLoaded(interact_)) interact_.CancelCommand();
}

void PlayChoiceDialogs::RefreshChoiceDialog() {
    if (!forms::IsFormLoaded(interact_)) return;
    // Initialize must come first: the layout that "UPDATE" triggers selects an entry from the
    // refilled list.
    interact_.Initialize();
    interact_.UpdateCharData("UPDATE");
}

std::string PlayChoiceDialogs::InteractPrompt(const std::string& title, const std::string& question,
                                              const std::string& defaultAnswer, const std::string& tag) {
    // The namespace qualifier is needed; without it the method would call itself.
    return vx::InteractPrompt(title, question, defaultAnswer, tag);
}

} // namespace vx::screens
