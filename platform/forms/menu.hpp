// Menus: a form's menu bar entries and their items, and popup menus. A caption of "-" is a
// separator. Clicking an item raises its Click; a menu with items raises Click as it opens.
#pragma once

#include "platform/forms/visual.hpp"

#include <string>
#include <vector>

namespace forms {

class Menu : public Control {
  public:
    // A menu on the form's menu bar (the container must be a form).
    Menu(Container& form, std::string name, int index = -1);
    // An item of another menu.
    Menu(Menu& parent, std::string name, int index = -1);
    ~Menu() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    bool Checked() const { return checked_; }
    void SetChecked(bool on);
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool on) override;
    bool Visible() const override { return visible_; }
    void SetVisible(bool on) override;
    Menu* ParentMenu() const { return parent_; }
    const std::vector<Menu*>& Items() const { return items_; }

    // Shows the items as a popup menu at a screen point (pixels) and returns when it closes;
    // the event pump of modal waits runs meanwhile.
    void Popup(int screenX, int screenY);
    bool PopupShown() const;
    // Closes an open popup (as Escape does).
    void ClosePopup();

    const PropertyList& Properties() const override;

  private:
    void Build();
    Menu* parent_ = nullptr;
    std::vector<Menu*> items_;
    std::string caption_;
    bool checked_ = false;
    bool enabled_ = true;
    bool visible_ = true;
};

} // namespace forms
