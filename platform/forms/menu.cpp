/*
 * Each menu is backed by a hidden holder widget that owns a QAction and, once items exist, a
 * QMenu; both are looked up by object name instead of being stored in the class. Items add their
 * action to the parent's QMenu, so nesting follows the chain of submenus. Click comes from the
 * action for a menu without a submenu, and from the submenu opening otherwise.
 */
#include "platform/forms/menu.hpp"

#include "platform/forms/detail/menu_impl.hpp"
#include "platform/forms/detail/visual_impl.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace forms {

namespace {

// Null until SubMenuOf has made the submenu, which is how the rest of the code tells a plain item
// from a menu with items.
QMenu* MenuOf(const Menu& m) {
    return m.Impl().outer ? m.Impl().outer->findChild<QMenu*>(QStringLiteral("vxMenu")) : nullptr;
}

QAction* ActionOf(const Menu& m) {
    return m.Impl().outer ? m.Impl().outer->findChild<QAction*>(QStringLiteral("vxAction")) : nullptr;
}

// The items of a menu show in a submenu of its action, made when the first item comes.
QMenu* SubMenuOf(Menu& m) {
    if (QMenu* q = MenuOf(m)) return q;
    QWidget* holder = m.Impl().outer;
    auto* q = new QMenu(holder);
    q->setObjectName(QStringLiteral("vxMenu"));
    ActionOf(m)->setMenu(q);
    // The lambda keeps a raw pointer, so the token is tested first: a signal arriving after the
    // Menu is gone must not reach it.
    const std::weak_ptr<int> alive = m.Impl().alive;
    Menu* self = &m;
    QObject::connect(q, &QMenu::aboutToShow, holder, [self, alive] {
        if (!alive.expired()) self->RaiseClick();
    });
    return q;
}

} // namespace

namespace detail {

void AttachMenuToBar(Menu& menu, QMenuBar* bar) {
    bar->addAction(ActionOf(menu));
}

} // namespace detail

Menu::Menu(Container& form, std::string name, int index) : Control(form, std::move(name), index) {
    // Checked before the cast to Form below, which is valid only for a form.
    if (!form.AsVisual().IsForm()) vb::Raise(vb::ErrInvalidCall, "Menus belong to a form");
    Build();
    static_cast<Form&>(form.AsVisual()).AddMenu(*this);
}

Menu::Menu(Menu& parent, std::string name, int index)
    : Control(parent.GetContainer(), std::move(name), index), parent_(&parent) {
    // Build must come first, as it makes the action that is added to the parent's submenu.
    Build();
    parent.items_.push_back(this);
    SubMenuOf(parent)->addAction(ActionOf(*this));
}

Menu::~Menu() {
    if (parent_) {
        auto& siblings = parent_->items_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void Menu::Build() {
    auto* holder = new QWidget(detail::ChildArea(GetContainer()));
    holder->resize(0, 0);
    detail::AttachWindow(*this, holder, nullptr, "ThunderMenu", WS_CHILD, GetContainer().AsVisual().hWnd());
    holder->hide();
    auto* action = new QAction(holder);
    action->setObjectName(QStringLiteral("vxAction"));
    const std::weak_ptr<int> alive = Impl().alive;
    QObject::connect(action, &QAction::triggered, holder, [this, alive] {
        // The submenu is looked for at each trigger, not once here, because items may be added
        // later; from then on aboutToShow raises Click instead.
        if (!alive.expired() && !MenuOf(*this)) RaiseClick();
    });
}

void Menu::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    QAction* a = ActionOf(*this);
    a->setText(detail::ToQ(caption_));
    a->setSeparator(caption_ == "-");
}

void Menu::SetChecked(bool on) {
    checked_ = on;
    QAction* a = ActionOf(*this);
    // Qt ignores setChecked(true) on an action that isn't checkable, so this goes first. An item
    // never checked stays uncheckable; one checked before stays checkable when cleared.
    a->setCheckable(on || a->isCheckable());
    a->setChecked(on);
}

void Menu::SetEnabled(bool on) {
    enabled_ = on;
    ActionOf(*this)->setEnabled(on);
}

void Menu::SetVisible(bool on) {
    visible_ = on;
    ActionOf(*this)->setVisible(on);
}

void Menu::Popup(int screenX, int screenY) {
    QMenu* q = SubMenuOf(*this);
    q->popup(QPoint(screenX, screenY));
    const std::weak_ptr<int> alive = Impl().alive;
    // popup() returns at once, so the wait is here. A handler run by the pump may destroy this
    // menu, hence the local token, tested before q is touched.
    while (!alive.expired() && q->isVisible())
        PumpModalWait();
}

bool Menu::PopupShown() const {
    QMenu* q = MenuOf(*this);
    return q && q->isVisible();
}

void Menu::ClosePopup() {
    // Hiding the submenu also ends the loop in Popup.
    if (QMenu* q = MenuOf(*this)) q->hide();
}

const PropertyList& Menu::Properties() const {
    static const PropertyList list(Control::Properties(),
                                   {
                                       detail::MakeProp<Menu>(
                                           "Caption", [](const Menu& m) { return m.Caption(); },
                                           [](Menu& m, const PropertyValue& v) { m.SetCaption(v.ToText()); }),
                                       detail::MakeProp<Menu>(
                                           "Checked", [](const Menu& m) { return m.Checked(); },
                                           [](Menu& m, const PropertyValue& v) { m.SetChecked(v.ToBool()); }),
                                   });
    return list;
}

} // namespace forms
