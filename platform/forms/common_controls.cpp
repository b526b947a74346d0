/*
 * Implements a picture list, a report list and a toolbar on Qt widgets, with 1-based indexes and
 * numbered errors on the outside. The controls' own vectors hold the real data and the widgets
 * only display it. ListView keeps one tree row per item at the same position, and its items call
 * back through their owner to redraw or select. Toolbar instead clears its bar and adds new
 * actions whenever a button changes, taking icons from an ImageList it does not own. Widget
 * signals become the controls' events after a check that the control still exists.
 */
#include "platform/forms/common_controls.hpp"

#include "platform/forms/detail/visual_impl.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <QAction>
#include <QHeaderView>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>

namespace forms {

using detail::MakeProp;
using detail::ToQ;

namespace {

constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;

[[noreturn]] void RaiseOutOfBounds() {
    vb::Raise(35600, "Index out of bounds");
}
[[noreturn]] void RaiseNotFound() {
    vb::Raise(35601, "Element not found");
}
[[noreturn]] void RaiseKeyNotUnique() {
    vb::Raise(35602, "Key is not unique in collection");
}

// The cast is unchecked: it relies on the outer widget being the QTreeWidget that the constructor
// attached.
QTreeWidget* TreeOf(const ListView& v) {
    return static_cast<QTreeWidget*>(v.Impl().outer.data());
}
QToolBar* BarOf(const Toolbar& t) {
    return static_cast<QToolBar*>(t.Impl().outer.data());
}

} // namespace

// ---- ImageList ---------------------------------------------------------------------------------------

ImageList::ImageList(Container& container, std::string name, int index)
    : Control(container, std::move(name), index) {
    // The list shows nothing itself; an empty, hidden widget merely gives the control a window
    // like the others.
    auto* w = new QWidget(detail::ChildArea(container));
    w->resize(0, 0);
    detail::AttachWindow(*this, w, nullptr, "ImageList", WS_CHILD, container.AsVisual().hWnd());
    w->hide();
}

void ImageList::Add(Picture picture, std::optional<int> index, const std::string& key) {
    if (!key.empty())
        for (const auto& e : images_)
            if (e.key == key) RaiseKeyNotUnique();
    // Valid indexes run from 1 to Count() + 1. With three pictures, 4 gives position 3 and
    // appends, while 5 raises 35600. The key is tested first, so a duplicate key wins over a bad
    // index.
    const int pos = index ? *index - 1 : Count();
    if (pos < 0 || pos > Count()) RaiseOutOfBounds();
    images_.insert(images_.begin() + pos, Entry{std::move(picture), key});
}

// The reference points into the vector, so it must not be kept across Add, Remove or Clear.
const Picture& ImageList::ListImage(int index) const {
    if (index < 1 || index > Count()) RaiseOutOfBounds();
    return images_[static_cast<std::size_t>(index - 1)].picture;
}

const Picture& ImageList::ListImage(const std::string& key) const {
    for (const auto& e : images_)
        if (e.key == key) return e.picture;
    RaiseNotFound();
}

void ImageList::Remove(int index) {
    if (index < 1 || index > Count()) RaiseOutOfBounds();
    images_.erase(images_.begin() + (index - 1));
}

// ---- ListView -------------------------------------------------------------------------------------

void ListItem::SetText(std::string text) {
    text_ = std::move(text);
    owner_->Redraw(*this);
}

std::string ListItem::SubItem(int column) const {
    if (column < 1) RaiseOutOfBounds();
    // A column that was never set reads as empty text instead of raising an error.
    return static_cast<std::size_t>(column) <= subItems_.size()
               ? subItems_[static_cast<std::size_t>(column - 1)]
               : "";
}

void ListItem::SetSubItem(int column, std::string text) {
    // Column 1 is accepted even before two columns exist; otherwise the limit is the last column.
    // With three columns, 1 and 2 are valid and 3 raises 35600.
    if (column < 1 || column >= std::max(owner_->ColumnCount(), 2)) RaiseOutOfBounds();
    // Skipped columns are filled with empty strings: setting column 3 first makes three entries,
    // the first two empty.
    if (subItems_.size() < static_cast<std::size_t>(column))
        subItems_.resize(static_cast<std::size_t>(column));
    subItems_[static_cast<std::size_t>(column - 1)] = std::move(text);
    owner_->Redraw(*this);
}

bool ListItem::Selected() const {
    return owner_->SelectedItem() == this;
}

// Deselecting acts only when this item is the selected one, so it cannot clear another item's
// selection.
void ListItem::SetSelected(bool on) {
    if (on)
        owner_->SetSelectedItem(this);
    else if (Selected())
        owner_->SetSelectedItem(nullptr);
}

int ListItem::Index() const {
    return owner_->PositionOf(*this) + 1;
}

ListView::ListView(Container& container, std::string name, int index)
    : Control(container, std::move(name), index) {
    auto* w = new QTreeWidget(detail::ChildArea(container));
    w->resize(2415 / TwipsPerPixel, 1455 / TwipsPerPixel);
    w->setRootIsDecorated(false);
    w->setColumnCount(1);
    w->setHeaderLabels({QString()});
    w->setSelectionMode(QAbstractItemView::SingleSelection);
    w->setAllColumnsShowFocus(true);
    detail::AttachScrollView(*this, w, "ListView");
    Impl().clickFromMouse = true;
    // The handlers capture this, so they test the token first and do nothing once the view is
    // gone.
    const std::weak_ptr<int> alive = Impl().alive;
    QObject::connect(w, &QTreeWidget::itemClicked, w, [this, alive](QTreeWidgetItem* item, int) {
        if (alive.expired() || !item) return;
        const int pos = TreeOf(*this)->indexOfTopLevelItem(item);
        if (pos >= 0 && pos < ItemCount()) detail::Raise(OnItemClick, *items_[static_cast<std::size_t>(pos)]);
    });
    QObject::connect(w->header(), &QHeaderView::sectionClicked, w, [this, alive](int column) {
        // Qt counts header sections from 0, the event counts columns from 1.
        if (!alive.expired()) detail::Raise(OnColumnClick, column + 1);
    });
}

ListView::~ListView() = default;

void ListView::AddColumn(const std::string& heading, float width) {
    QTreeWidget* w = TreeOf(*this);
    QStringList labels;
    // Only columns added through this method are carried over, so the first call replaces the
    // blank column made in the constructor.
    for (int i = 0; i < ColumnCount(); ++i)
        labels << w->headerItem()->text(i);
    labels << ToQ(heading);
    w->setColumnCount(static_cast<int>(labels.size()));
    w->setHeaderLabels(labels);
    w->setProperty("vxColumns", static_cast<int>(labels.size()));
    if (width > 0)
        w->setColumnWidth(static_cast<int>(labels.size()) - 1, detail::ToPixels(width, EventUnitsPerPixel()));
}

int ListView::ColumnCount() const {
    // The widget has one blank column from the start, so its own count would be too high; the
    // property counts added columns and reads as 0 until the first is added.
    return TreeOf(*this)->property("vxColumns").toInt();
}

ListItem& ListView::AddItem(std::optional<int> index, const std::string& key, const std::string& text) {
    if (!key.empty() && FindKey(key)) RaiseKeyNotUnique();
    const int pos = index ? *index - 1 : ItemCount();
    if (pos < 0 || pos > ItemCount()) RaiseOutOfBounds();
    // The constructor is private to ListView, so std::make_unique cannot call it. As the vector
    // holds pointers, the returned reference survives later insertions and ends only when the item
    // is removed.
    auto item = std::unique_ptr<ListItem>(new ListItem(this, key, text));
    ListItem& ref = *item;
    items_.insert(items_.begin() + pos, std::move(item));
    TreeOf(*this)->insertTopLevelItem(pos, new QTreeWidgetItem(QStringList{ToQ(text)}));
    return ref;
}

ListItem& ListView::Item(int index) const {
    if (index < 1 || index > ItemCount()) RaiseOutOfBounds();
    return *items_[static_cast<std::size_t>(index - 1)];
}

ListItem* ListView::FindKey(const std::string& key) const {
    for (const auto& i : items_)
        if (i->Key() == key) return i.get();
    return nullptr;
}

void ListView::RemoveItem(int index) {
    if (index < 1 || index > ItemCount()) RaiseOutOfBounds();
    // takeTopLevelItem hands the row over to the caller, who must delete it. Erasing the entry
    // below destroys the ListItem, so references to it end here.
    delete TreeOf(*this)->takeTopLevelItem(index - 1);
    items_.erase(items_.begin() + (index - 1));
}

void ListView::ClearItems() {
    TreeOf(*this)->clear();
    items_.clear();
}

ListItem* ListView::SelectedItem() const {
    QTreeWidget* w = TreeOf(*this);
    QTreeWidgetItem* current = w->currentItem();
    // Qt keeps the current row and the selection apart, and a row can be current without being
    // selected; only one that is both counts.
    if (!current || !current->isSelected()) return nullptr;
    const int pos = w->indexOfTopLevelItem(current);
    return pos >= 0 && pos < ItemCount() ? items_[static_cast<std::size_t>(pos)].get() : nullptr;
}

// Null clears the selection and the current row. An item must belong to this view, since its row
// is looked up by position and used directly.
void ListView::SetSelectedItem(ListItem* item) {
    QTreeWidget* w = TreeOf(*this);
    if (!item) {
        w->clearSelection();
        w->setCurrentItem(nullptr);
        return;
    }
    QTreeWidgetItem* row = w->topLevelItem(PositionOf(*item));
    w->setCurrentItem(row);
    row->setSelected(true);
}

void ListView::Redraw(const ListItem& item) {
    QTreeWidgetItem* row = TreeOf(*this)->topLevelItem(PositionOf(item));
    if (!row) return;
    row->setText(0, ToQ(item.text_));
    // Column 0 holds the item's text, so sub-item entry 0 goes to column 1.
    for (std::size_t i = 0; i < item.subItems_.size(); ++i)
        row->setText(static_cast<int>(i + 1), ToQ(item.subItems_[i]));
}

// Compares addresses, as keys may be empty and texts may repeat. The result is 0-based, or -1 for
// an item that is not here.
int ListView::PositionOf(const ListItem& item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == &item) return static_cast<int>(i);
    return -1;
}

const PropertyList& ListView::Properties() const {
    // Built on the first call and shared by all list views, which works because the getters
    // receive the view as an argument. Both counts have no setter.
    static const PropertyList list(
        Control::Properties(),
        {
            MakeProp<ListView>(
                "ListItemsCount", [](const ListView& l) { return l.ItemCount(); }, nullptr, false),
            MakeProp<ListView>(
                "ColumnHeadersCount", [](const ListView& l) { return l.ColumnCount(); }, nullptr, false),
        });
    return list;
}

// ---- Toolbar ---------------------------------------------------------------------------------------

void ToolbarButton::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    Update();
}

void ToolbarButton::SetEnabled(bool on) {
    enabled_ = on;
    Update();
}

void ToolbarButton::SetVisible(bool on) {
    visible_ = on;
    Update();
}

void ToolbarButton::SetToolTipText(std::string text) {
    toolTip_ = std::move(text);
    Update();
}

int ToolbarButton::Index() const {
    for (std::size_t i = 0; i < owner_->buttons_.size(); ++i)
        if (owner_->buttons_[i].get() == this) return static_cast<int>(i + 1);
    return 0;
}

// A single button has no link to its action, so any change rebuilds the whole bar.
void ToolbarButton::Update() {
    owner_->Rebuild();
}

Toolbar::Toolbar(Container& container, std::string name, int index)
    : Control(container, std::move(name), index) {
    auto* w = new QToolBar(detail::ChildArea(container));
    w->resize(2070 / TwipsPerPixel, 420 / TwipsPerPixel);
    w->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Impl().clickFromMouse = false;
    detail::AttachWindow(*this, w, nullptr, "Toolbar", kChildStyle, container.AsVisual().hWnd());
    w->show();
}

Toolbar::~Toolbar() = default;

ToolbarButton& Toolbar::AddButton(std::optional<int> index, const std::string& key,
                                  const std::string& caption, int style, int image) {
    if (!key.empty())
        for (const auto& b : buttons_)
            if (b->Key() == key) RaiseKeyNotUnique();
    const int pos = index ? *index - 1 : ButtonCount();
    if (pos < 0 || pos > ButtonCount()) RaiseOutOfBounds();
    auto button = std::unique_ptr<ToolbarButton>(new ToolbarButton(this));
    // The fields are set directly because the setters would each trigger a rebuild; one follows
    // after the insertion.
    button->key_ = key;
    button->caption_ = caption;
    button->style_ = style;
    button->image_ = image;
    ToolbarButton& ref = *button;
    buttons_.insert(buttons_.begin() + pos, std::move(button));
    Rebuild();
    return ref;
}

ToolbarButton& Toolbar::Button(int index) const {
    if (index < 1 || index > ButtonCount()) RaiseOutOfBounds();
    return *buttons_[static_cast<std::size_t>(index - 1)];
}

// The toolbar keeps only the pointer, so the image list must outlive it or be replaced first, with
// null for no pictures.
void Toolbar::SetImageList(ImageList* images) {
    images_ = images;
    Rebuild();
}

void Toolbar::SetAlign(int align) {
    align_ = align;
    BarOf(*this)->setOrientation(align == vbAlignLeft || align == vbAlignRight ? Qt::Vertical
                                                                               : Qt::Horizontal);
    // The form has to lay out its controls again, as the bar may now occupy another edge.
    ParentForm().Relayout();
}

// Mouse clicks arrive here too, through the actions made in Rebuild, so both ways follow the same
// rule: separators, disabled and hidden buttons raise no event. A bad index raises 35600 in
// Button.
void Toolbar::ClickButton(int index) {
    ToolbarButton& b = Button(index);
    if (b.Style() != 3 && b.Enabled() && b.Visible()) detail::Raise(OnButtonClick, b);
}

void Toolbar::Rebuild() {
    QToolBar* bar = BarOf(*this);
    bar->clear();
    const std::weak_ptr<int> alive = Impl().alive;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const ToolbarButton& b = *buttons_[i];
        if (b.style_ == 3) {
            bar->addSeparator()->setVisible(b.visible_);
            continue;
        }
        QAction* a = bar->addAction(ToQ(b.caption_));
        a->setEnabled(b.enabled_);
        a->setVisible(b.visible_);
        a->setToolTip(ToQ(b.toolTip_));
        // An image number of 0 or beyond the list leaves the button without an icon; calling
        // ListImage with it would raise 35600.
        if (images_ && b.image_ >= 1 && b.image_ <= images_->Count())
            a->setIcon(QIcon(QPixmap::fromImage(detail::ToQImage(images_->ListImage(b.image_)))));
        // Separators count as well: in button, separator, button, the last one has index 3. The
        // captured number stays right because AddButton, which shifts positions, rebuilds every
        // action.
        const int index = static_cast<int>(i + 1);
        QObject::connect(a, &QAction::triggered, bar, [this, alive, index] {
            if (!alive.expired()) ClickButton(index);
        });
    }
}

const PropertyList& Toolbar::Properties() const {
    static const PropertyList list(
        Control::Properties(),
        {
            MakeProp<Toolbar>(
                "Align", [](const Toolbar& t) { return t.Align(); },
                [](Toolbar& t, const PropertyValue& v) { t.SetAlign(static_cast<int>(v.ToLong())); }),
            MakeProp<Toolbar>(
                "ButtonsCount", [](const Toolbar& t) { return t.ButtonCount(); }, nullptr, false),
        });
    return list;
}

} // namespace forms
