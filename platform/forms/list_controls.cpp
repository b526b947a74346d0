/*
 * Keeps the rows and the selection of list boxes, combo boxes and the file, folder and drive
 * lists, and mirrors them in Qt widgets. ListControl holds the items and the selected index,
 * checks each change and passes it on through Show hooks that the list box and combo box apply to
 * their widgets. The user's choices come back as Qt signals to UserSelected, which raises Click;
 * quiet_ is set while code moves the widget, so that its signals are not taken for the user's.
 * ListBox can also queue widget changes and replay them in order, so its widget may lag behind the
 * items.
 */
#include "platform/forms/list_controls.hpp"

#include "platform/forms/detail/visual_impl.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fnmatch.h>

namespace forms {

using detail::MakeProp;
using detail::ToQ;

namespace {

// Window style bits handed to AttachWindow for the controls built on a combo box.
constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_VSCROLL;
constexpr int kInvalidPropertyValue = 380;
constexpr int kInvalidArrayIndex = 381;

// Folds case byte by byte for comparing names and items. The cast to unsigned char is needed
// because tolower is undefined for negative values, which a plain char above 127 may be.
std::string Lower(std::string s) {
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Marked noreturn so that a value-returning method can end a branch with it and need no dummy
// return.
[[noreturn]] void RaiseBadIndex() {
    vb::Raise(kInvalidArrayIndex, "Invalid property array index");
}

// The folder as the lists keep it: "/" separators, no trailing one but for the root.
std::string NormalPath(std::string path) {
    // A path such as "\data\maps\" becomes "/data/maps"; the size test in the loop keeps "/" from
    // shrinking to an empty string.
    std::replace(path.begin(), path.end(), '\\', '/');
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Turns a path given by a caller into the absolute form stored in path_, or raises path not found
// when it is empty or no existing folder. With "/home/a" as the current folder, "../b/" becomes
// "/home/b". The dots are resolved on the text alone, so symbolic links stay as written. If the
// absolute path cannot be formed, the path comes back as it was given.
std::string CheckedFolder(const std::string& path) {
    const std::string p = NormalPath(path);
    std::error_code ec;
    if (p.empty() || !std::filesystem::is_directory(p, ec)) vb::Raise(vb::ErrPathNotFound);
    const auto absolute = std::filesystem::absolute(p, ec);
    return ec ? p : NormalPath(absolute.lexically_normal().string());
}

// Event filter that calls back on each mouse press before the watched widget handles it, so the
// callback still sees the state from before the press.
class PressRecorder : public QObject {
  public:
    PressRecorder(QObject* parent, std::function<void()> onPress)
        : QObject(parent), onPress_(std::move(onPress)) {}
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == QEvent::MouseButtonPress) onPress_();
        // False lets the event go on to the widget; true would swallow the press and the row would
        // never be selected.
        return false;
    }

  private:
    std::function<void()> onPress_;
};

// Sets a flag for the length of a scope. The old value is put back rather than false, so an inner
// Quiet does not end the silence of an outer one, and the destructor restores it when an error is
// thrown too.
class Quiet {
  public:
    explicit Quiet(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~Quiet() { flag_ = old_; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

  private:
    bool& flag_;
    bool old_;
};

} // namespace

// ---- ListControl ------------------------------------------------------------------------------------

ListControl::ListControl(Container& container, std::string name, int index)
    : Control(container, std::move(name), index) {}

// An explicit index wins over sorting and may equal ListCount, which appends. In a sorted list the
// item goes after the ones that compare equal without case: "Bee" added to "Ant", "bee", "Cow"
// lands at 2. The scan relies on the rows being in order already.
void ListControl::AddItem(const std::string& item, std::optional<int> index) {
    int pos = ListCount();
    if (index) {
        if (*index < 0 || *index > ListCount()) vb::Raise(vb::ErrInvalidCall);
        pos = *index;
    } else if (sorted_) {
        const std::string key = Lower(item);
        pos = 0;
        while (pos < ListCount() && Lower(items_[static_cast<std::size_t>(pos)].text) <= key)
            ++pos;
    }
    items_.insert(items_.begin() + pos, Item{item, 0});
    // Qt may move the current row by itself during an insert, as a combo box does when it gets its
    // first row. Quiet keeps that from reaching listIndex_, and ShowSelection then puts the widget
    // back on the list's own choice.
    Quiet q(quiet_);
    ShowInsert(pos, item);
    // The selection follows its item: with row 3 selected, an insert at 1 makes it 4. With nothing
    // selected, -1 is below any position and stays.
    if (listIndex_ >= pos) ++listIndex_;
    ShowSelection(listIndex_);
    newIndex_ = pos;
}

// Items below the removed one move up, so a selection at 4 becomes 3 when row 2 goes. No Click is
// raised in either case, since the user chose nothing.
void ListControl::RemoveItem(int index) {
    if (index < 0 || index >= ListCount()) vb::Raise(vb::ErrInvalidCall);
    // Qt makes a neighbour current when the current row is removed, which without this would
    // arrive as a user's choice and raise Click.
    Quiet q(quiet_);
    if (listIndex_ == index)
        listIndex_ = -1; // the selected item goes: nothing is selected, and no Click
    else if (listIndex_ > index)
        --listIndex_;
    ShowRemove(index);
    items_.erase(items_.begin() + index);
    ShowSelection(listIndex_);
}

// Drops the selection without a Click. FileListBox refills itself through here, so a refresh also
// leaves nothing selected.
void ListControl::Clear() {
    Quiet q(quiet_);
    ShowClear();
    items_.clear();
    listIndex_ = -1;
    newIndex_ = -1;
}

// The two positions just outside the rows, -1 (nothing selected) and ListCount, read as an empty
// string, so List(ListIndex) works without a selection. Anything further out raises error 381.
std::string ListControl::List(int index) const {
    if (index == -1 || index == ListCount()) return "";
    if (index < -1 || index > ListCount()) RaiseBadIndex();
    return items_[static_cast<std::size_t>(index)].text;
}

void ListControl::SetItemText(int index, std::string text) {
    if (index < 0 || index >= ListCount()) RaiseBadIndex();
    // The widget is told first because the next line moves the text away.
    ShowText(index, text);
    items_[static_cast<std::size_t>(index)].text = std::move(text);
}

// Selecting from code raises Click just as the user's choice does, also for -1, which clears the
// selection; setting the present index again does nothing. A handler may therefore run inside this
// call.
void ListControl::SetListIndex(int index) {
    if (index < -1 || index >= ListCount()) vb::Raise(kInvalidPropertyValue, "Invalid property value");
    if (index == listIndex_) return;
    listIndex_ = index;
    {
        // The scope ends before RaiseClick, so a handler that runs there finds quiet_ as it was
        // before and further selections count as usual.
        Quiet q(quiet_);
        ShowSelection(index);
    }
    RaiseClick();
}

// Entry point for row changes signalled by the widget. It ignores those made under Quiet and those
// that match listIndex_, so one change of selection gives one Click.
void ListControl::UserSelected(int row) {
    if (quiet_ || row == listIndex_) return;
    listIndex_ = row;
    RaiseClick();
}

std::string ListControl::SelectedText() const {
    return listIndex_ >= 0 ? items_[static_cast<std::size_t>(listIndex_)].text : std::string();
}

std::int32_t ListControl::ItemData(int index) const {
    if (index < 0 || index >= ListCount()) RaiseBadIndex();
    return items_[static_cast<std::size_t>(index)].data;
}

void ListControl::SetItemData(int index, std::int32_t data) {
    if (index < 0 || index >= ListCount()) RaiseBadIndex();
    items_[static_cast<std::size_t>(index)].data = data;
}

const PropertyList& ListControl::Properties() const {
    // Built once, on the first call, on top of the base class's list. It is shared by all
    // instances, which is why the accessors take the control as an argument and capture nothing.
    static const PropertyList list(
        Control::Properties(),
        {
            MakeProp<ListControl>(
                "ListIndex", [](const ListControl& l) { return l.ListIndex(); },
                [](ListControl& l, const PropertyValue& v) { l.SetListIndex(static_cast<int>(v.ToLong())); },
                false),
            MakeProp<ListControl>(
                "ListCount", [](const ListControl& l) { return l.ListCount(); }, nullptr, false),
            MakeProp<ListControl>(
                "NewIndex", [](const ListControl& l) { return l.NewIndex(); }, nullptr, false),
            MakeProp<ListControl>(
                "Sorted", [](const ListControl& l) { return l.Sorted(); },
                [](ListControl& l, const PropertyValue& v) { l.SetSorted(v.ToBool()); }),
        });
    return list;
}

// ---- ListBox ----------------------------------------------------------------------------------------

ListBox::ListBox(Container& container, std::string name, int index)
    : ListControl(container, std::move(name), index) {
    auto* w = new QListWidget(detail::ChildArea(container));
    w->resize(1215 / TwipsPerPixel, 1035 / TwipsPerPixel);
    // Every row is one line in the list's one font. Without this the view measures the text
    // of every row again on each insert: a list of thousands of lines, added to line by line
    // (the server's message list), then costs milliseconds a line.
    w->setUniformItemSizes(true);
    detail::AttachScrollView(*this, w, "ThunderListBox");
    // The handlers capture this, yet the widget can still send signals when the control is gone.
    // They test this weak pointer before they touch a member.
    const std::weak_ptr<int> alive = Impl().alive;
    QObject::connect(w, &QListWidget::currentRowChanged, w, [this, alive](int row) {
        if (!alive.expired()) UserSelected(row);
    });
    // A click on the item that is already selected raises Click too.
    w->viewport()->installEventFilter(new PressRecorder(w->viewport(), [this, w] {
        // The user acts on the rows as they are now.
        ShowKept();
        // Taken before the view handles the press, so it is the row that was current until now.
        // With row 2 selected, a press on 2 records 2 and itemClicked finds it unchanged, so Click
        // is raised there. A press on 4 also records 2, but the row change has raised Click
        // already and the comparison with 4 fails.
        rowAtPress_ = w->currentRow();
    }));
    QObject::connect(w, &QListWidget::itemClicked, w, [this, alive, w](QListWidgetItem*) {
        if (alive.expired()) return;
        if (rowAtPress_ == w->currentRow() && rowAtPress_ == listIndex_) RaiseClick();
        // No row is numbered -2, so a click without a recorded press before it cannot match.
        rowAtPress_ = -2;
    });
}

// Queued changes are applied before the interval changes. With an interval of 0 later changes go
// straight to the widget and would otherwise overtake the queued ones, whose positions count on
// their order.
void ListBox::SetRepaintInterval(int milliseconds) {
    ShowKept();
    repaintInterval_ = milliseconds;
}

// Applies a widget change at once, or queues it when an interval is set. The first change in an
// empty queue starts the timer and later ones join it, so a steady stream of lines cannot put the
// repaint off for ever.
void ListBox::Show(std::function<void()> change) {
    if (repaintInterval_ <= 0) {
        change();
        return;
    }
    if (kept_.empty()) {
        const std::weak_ptr<int> alive = Impl().alive;
        // The widget is the timer's context object, so Qt drops the call if the widget is
        // destroyed first.
        QTimer::singleShot(repaintInterval_, Impl().outer.data(), [this, alive] {
            if (!alive.expired()) ShowKept();
        });
    }
    kept_.push_back(std::move(change));
}

// Replays the queue in the order it was filled, which matters because each position refers to the
// rows as the changes before it left them. It is const because TopIndex, a reader, must catch up
// before it can ask the widget.
void ListBox::ShowKept() const {
    if (kept_.empty()) return;
    // The queue is emptied before the changes run, so a nested call finds nothing to do and no
    // change is applied twice.
    auto changes = std::move(kept_);
    kept_.clear();
    keptTop_ = -1;
    // The selections on the way are the list's own, not the user's: no Click.
    auto& self = const_cast<ListBox&>(*this);
    // The Quiet held by AddItem or RemoveItem has ended by the time a queued change runs, so the
    // replay needs its own.
    Quiet q(self.quiet_);
    for (auto& change : changes)
        change();
}

void ListBox::ShowInsert(int position, const std::string& text) {
    // The text is converted and captured by value, as the caller's string may be gone when a
    // queued change runs.
    Show([this, position, text = ToQ(text)] {
        static_cast<QListWidget*>(Impl().outer.data())->insertItem(position, text);
    });
}

void ListBox::ShowRemove(int position) {
    // takeItem hands the item over to the caller, so it has to be deleted here.
    Show([this, position] { delete static_cast<QListWidget*>(Impl().outer.data())->takeItem(position); });
}

void ListBox::ShowClear() {
    Show([this] { static_cast<QListWidget*>(Impl().outer.data())->clear(); });
}

void ListBox::ShowSelection(int index) {
    Show([this, index] { static_cast<QListWidget*>(Impl().outer.data())->setCurrentRow(index); });
}

void ListBox::ShowText(int position, const std::string& text) {
    Show([this, position, text = ToQ(text)] {
        static_cast<QListWidget*>(Impl().outer.data())->item(position)->setText(text);
    });
}

// Gives the first visible row. While changes wait and a top row was set among them, that row is
// the answer; otherwise the queue is applied and the widget asked. An empty list has no row at
// that point and gives 0.
int ListBox::TopIndex() const {
    // A log that keeps its own place asks after every line: answered without catching up.
    if (!kept_.empty() && keptTop_ >= 0) return keptTop_;
    ShowKept();
    auto* w = static_cast<QListWidget*>(Impl().outer.data());
    const int row = w->indexAt(QPoint(1, 1)).row();
    return row < 0 ? 0 : row;
}

void ListBox::SetTopIndex(int index) {
    if (index < 0 || index >= ListCount()) vb::Raise(kInvalidPropertyValue, "Invalid property value");
    if (repaintInterval_ > 0) {
        // Remembered for TopIndex until ShowKept resets it to -1. The scroll itself joins the
        // queue because the row it names may still be waiting there to be inserted.
        keptTop_ = index;
        Show([this, index] {
            auto* w = static_cast<QListWidget*>(Impl().outer.data());
            w->scrollToItem(w->item(index), QAbstractItemView::PositionAtTop);
        });
        return;
    }
    auto* w = static_cast<QListWidget*>(Impl().outer.data());
    w->scrollToItem(w->item(index), QAbstractItemView::PositionAtTop);
}

const PropertyList& ListBox::Properties() const {
    static const PropertyList list(
        ListControl::Properties(),
        {
            MakeProp<ListBox>(
                "TopIndex", [](const ListBox& l) { return l.TopIndex(); },
                [](ListBox& l, const PropertyValue& v) { l.SetTopIndex(static_cast<int>(v.ToLong())); },
                false),
            MakeProp<ListBox>(
                "Text", [](const ListBox& l) { return l.Text(); }, nullptr, false),
        });
    return list;
}

// ---- ComboBox ----------------------------------------------------------------------------------------

ComboBox::ComboBox(Container& container, std::string name, int index)
    : ListControl(container, std::move(name), index) {
    auto* w = new QComboBox(detail::ChildArea(container));
    w->resize(1215 / TwipsPerPixel, 315 / TwipsPerPixel);
    w->setEditable(true);
    // Enter in the edit field must not add the typed text as a row, since items_ would know
    // nothing of it and the positions would no longer agree.
    w->setInsertPolicy(QComboBox::NoInsert);
    Impl().clickFromMouse = false;
    Impl().canFocus = true;
    detail::AttachWindow(*this, w, nullptr, "ThunderComboBox", kChildStyle, container.AsVisual().hWnd());
    // Keys typed in an editable combo box go to its inner line edit, so input has to be watched
    // there as well. The line edit exists only while the box is editable.
    detail::InstallInput(*this, w->lineEdit());
    Impl().back = vbWindowBackground;
    Impl().fore = vbWindowText;
    detail::ApplyLook(*this);
    w->show();
    const std::weak_ptr<int> alive = Impl().alive;
    QObject::connect(w, &QComboBox::currentIndexChanged, w, [this, alive](int row) {
        if (!alive.expired()) UserSelected(row);
    });
    QObject::connect(w, &QComboBox::editTextChanged, w, [this, alive](const QString&) {
        // Change stands for an edit of the text, so it is left out while code updates the rows
        // under Quiet, and for style 2, which has no edit field.
        if (!alive.expired() && !quiet_ && style_ != 2) detail::Raise(OnChange);
    });
}

void ComboBox::ShowInsert(int position, const std::string& text) {
    auto* w = static_cast<QComboBox*>(Impl().outer.data());
    // Read before the insert because Qt makes the first row put into an empty combo box current
    // and copies its text into the edit field.
    const QString edit = w->currentText();
    w->insertItem(position, ToQ(text));
    if (style_ != 2 && listIndex_ < 0) w->setEditText(edit); // typed text stays while nothing is selected
}

void ComboBox::ShowRemove(int position) {
    static_cast<QComboBox*>(Impl().outer.data())->removeItem(position);
}

void ComboBox::ShowClear() {
    static_cast<QComboBox*>(Impl().outer.data())->clear();
}

void ComboBox::ShowSelection(int index) {
    static_cast<QComboBox*>(Impl().outer.data())->setCurrentIndex(index);
}

void ComboBox::ShowText(int position, const std::string& text) {
    static_cast<QComboBox*>(Impl().outer.data())->setItemText(position, ToQ(text));
}

// Style 2 is a pure list without an edit field; 0 and 1 are treated alike here.
void ComboBox::SetStyle(int style) {
    if (style < 0 || style > 2) vb::Raise(kInvalidPropertyValue, "Invalid property value");
    style_ = style;
    auto* w = static_cast<QComboBox*>(Impl().outer.data());
    Quiet q(quiet_);
    w->setEditable(style != 2);
    if (style != 2) {
        w->setInsertPolicy(QComboBox::NoInsert);
        // Qt deletes the line edit when the box stops being editable and makes a new one when it
        // becomes so again, so the input handling must be attached anew.
        detail::InstallInput(*this, w->lineEdit());
    }
}

// In style 2 the text is the selected item's, or empty without a selection; in the others it is
// whatever the edit field holds, which need not match any item.
std::string ComboBox::Text() const {
    auto* w = static_cast<QComboBox*>(Impl().outer.data());
    if (style_ == 2) return SelectedText();
    return detail::FromQ(w->currentText());
}

// In style 2 a text can only pick an item: the first that matches without case is selected, with a
// Click if that changes the selection, and error 383 is raised when none does. Otherwise the edit
// field takes the text; no Quiet is held, so a different text raises Change.
void ComboBox::SetText(std::string text) {
    auto* w = static_cast<QComboBox*>(Impl().outer.data());
    if (style_ == 2) {
        for (int i = 0; i < ListCount(); ++i)
            if (Lower(List(i)) == Lower(text)) {
                SetListIndex(i);
                return;
            }
        vb::Raise(383, "'Text' property is read-only");
    }
    w->setEditText(ToQ(text));
}

const PropertyList& ComboBox::Properties() const {
    static const PropertyList list(
        ListControl::Properties(),
        {
            MakeProp<ComboBox>(
                "Style", [](const ComboBox& c) { return c.Style(); },
                [](ComboBox& c, const PropertyValue& v) { c.SetStyle(static_cast<int>(v.ToLong())); }),
            MakeProp<ComboBox>(
                "Text", [](const ComboBox& c) { return c.Text(); },
                [](ComboBox& c, const PropertyValue& v) { c.SetText(v.ToText()); }, false),
        });
    return list;
}

// ---- FileListBox -------------------------------------------------------------------------------------

FileListBox::FileListBox(Container& container, std::string name, int index)
    : ListBox(container, std::move(name), index) {
    std::error_code ec;
    path_ = NormalPath(std::filesystem::current_path(ec).string());
    // AddItem then keeps the names in order without regard to case, whatever order the folder is
    // read in.
    sorted_ = true;
}

// The folder is checked before anything changes, so a bad path raises an error and leaves the old
// path and rows in place. PathChange comes after the refill, so its handler sees the new files,
// and it is raised even when the folder is the same.
void FileListBox::SetPath(std::string path) {
    const std::string folder = CheckedFolder(path);
    path_ = folder;
    Refresh();
    detail::Raise(OnPathChange);
}

void FileListBox::SetPattern(std::string pattern) {
    pattern_ = std::move(pattern);
    Refresh();
    detail::Raise(OnPatternChange);
}

// Takes a bare name or a path. "/maps/a.txt" first moves the list to "/maps" and then selects
// "a.txt", so PathChange comes before Click. A trailing slash is stripped first, so "/maps/old/"
// means the entry "old" in "/maps". A name that is not listed raises no error and leaves the
// selection alone.
void FileListBox::SetFileName(const std::string& name) {
    std::string file = NormalPath(name);
    if (const auto slash = file.rfind('/'); slash != std::string::npos) {
        SetPath(slash == 0 ? "/" : file.substr(0, slash));
        file = file.substr(slash + 1);
    }
    for (int i = 0; i < ListCount(); ++i)
        if (Lower(List(i)) == Lower(file)) {
            SetListIndex(i);
            return;
        }
}

// Reads the folder again and lists the regular files that match at least one of the patterns,
// which are separated by semicolons: "*.bmp;*.gif" gives two. Empty parts are skipped, so an empty
// pattern lists nothing. A folder that cannot be read gives an empty list, not an error.
void FileListBox::Refresh() {
    std::vector<std::string> patterns;
    std::size_t start = 0;
    while (start <= pattern_.size()) {
        const std::size_t end = pattern_.find(';', start);
        std::string p = pattern_.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (p == "*.*") p = "*"; // every file, with or without an extension
        if (!p.empty()) patterns.push_back(p);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fec;
        if (!it->is_regular_file(fec)) continue;
        const std::string n = it->path().filename().string();
        for (const auto& p : patterns)
            if (fnmatch(p.c_str(), n.c_str(), FNM_CASEFOLD) == 0) {
                names.push_back(n);
                break;
            }
    }
    Clear();
    for (const auto& n : names)
        AddItem(n);
    Visual::Refresh();
}

const PropertyList& FileListBox::Properties() const {
    static const PropertyList list(
        ListBox::Properties(),
        {
            MakeProp<FileListBox>(
                "Path", [](const FileListBox& f) { return f.Path(); },
                [](FileListBox& f, const PropertyValue& v) { f.SetPath(v.ToText()); }),
            MakeProp<FileListBox>(
                "Pattern", [](const FileListBox& f) { return f.Pattern(); },
                [](FileListBox& f, const PropertyValue& v) { f.SetPattern(v.ToText()); }),
            MakeProp<FileListBox>(
                "FileName", [](const FileListBox& f) { return f.FileName(); },
                [](FileListBox& f, const PropertyValue& v) { f.SetFileName(v.ToText()); }, false),
        });
    return list;
}

// ---- DirListBox ---------------------------------------------------------------------------------------

DirListBox::DirListBox(Container& container, std::string name, int index)
    : Control(container, std::move(name), index) {
    auto* w = new QListWidget(detail::ChildArea(container));
    w->resize(1215 / TwipsPerPixel, 1035 / TwipsPerPixel);
    detail::AttachScrollView(*this, w, "DirListBox");
    std::error_code ec;
    path_ = NormalPath(std::filesystem::current_path(ec).string());
    // Runs before the signals are connected, so building the first rows raises no events.
    Fill();
    const std::weak_ptr<int> alive = Impl().alive;
    QObject::connect(w, &QListWidget::currentRowChanged, w, [this, alive](int row) {
        if (alive.expired() || quiet_ || row < 0) return;
        // Rows count from the root, while ListIndex counts from the open folder. For "/home/a" the
        // rows "/", "/home" and "/home/a" are ancestors, so row 2 is index -1 (the open folder),
        // row 1 is -2 and row 3, the first subfolder, is 0.
        const int chosen = row - static_cast<int>(ancestors_.size());
        if (chosen != listIndex_) {
            listIndex_ = chosen;
            RaiseClick();
        }
    });
    // A double click opens the folder: Path changes and Change follows.
    QObject::connect(w, &QListWidget::itemDoubleClicked, w, [this, alive](QListWidgetItem*) {
        // The first press of the double click has already moved listIndex_ to this row. SetPath
        // raises an error if the folder has vanished since it was listed, hence the call through
        // RunGuarded.
        if (!alive.expired()) detail::RunGuarded([this] { SetPath(List(listIndex_)); });
    });
}

void DirListBox::SetPath(std::string path) {
    const std::string folder = CheckedFolder(path);
    // Without a change there is no refill and no Change event, so a double click on the open
    // folder does nothing.
    if (folder == path_) return;
    path_ = folder;
    Fill();
    detail::Raise(OnChange);
}

// Gives full paths, not the labels shown. With three ancestors, -1 is the open folder and -3 the
// root, while -4 raises error 381. An index past the last subfolder gives an empty string.
std::string DirListBox::List(int index) const {
    if (index >= 0) {
        if (index >= static_cast<int>(children_.size())) return "";
        return children_[static_cast<std::size_t>(index)];
    }
    const int a = static_cast<int>(ancestors_.size()) + index;
    if (a < 0) RaiseBadIndex();
    return ancestors_[static_cast<std::size_t>(a)];
}

// Accepts the same negative range as List, but an index past the last subfolder raises an error
// here. A real change raises Click.
void DirListBox::SetListIndex(int index) {
    if (index < -static_cast<int>(ancestors_.size()) || index >= static_cast<int>(children_.size()))
        vb::Raise(kInvalidPropertyValue, "Invalid property value");
    if (index == listIndex_) return;
    listIndex_ = index;
    {
        Quiet q(quiet_);
        static_cast<QListWidget*>(Impl().outer.data())
            ->setCurrentRow(static_cast<int>(ancestors_.size()) + index);
    }
    RaiseClick();
}

void DirListBox::Refresh() {
    Fill();
    Visual::Refresh();
}

// Rebuilds both lists and the widget's rows from path_, so path_ must be set first. The ancestors
// include the open folder itself, and an unreadable folder simply shows no subfolders.
void DirListBox::Fill() {
    ancestors_.clear();
    children_.clear();
    std::filesystem::path p(path_);
    std::vector<std::string> up;
    for (std::filesystem::path cur = p; !cur.empty(); cur = cur.parent_path()) {
        up.push_back(NormalPath(cur.string()));
        // The parent of the root is the root itself, so without this test the walk up would never
        // end.
        if (cur == cur.parent_path()) break;
    }
    ancestors_.assign(up.rbegin(), up.rend());
    std::error_code ec;
    for (std::filesystem::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code dec;
        if (it->is_directory(dec)) children_.push_back(NormalPath(it->path().string()));
    }
    std::sort(children_.begin(), children_.end(),
              [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
    listIndex_ = -1;
    auto* w = static_cast<QListWidget*>(Impl().outer.data());
    Quiet q(quiet_);
    w->clear();
    int depth = 0;
    for (const auto& a : ancestors_) {
        // The root has no file name part, so its label is the path itself.
        const std::string label = a == "/" ? a : std::filesystem::path(a).filename().string();
        w->addItem(QString(depth++ * 2, QChar(' ')) + ToQ(label));
    }
    for (const auto& c : children_)
        w->addItem(QString(depth * 2, QChar(' ')) + ToQ(std::filesystem::path(c).filename().string()));
    // Selects the open folder's row, the one that matches the index -1 set above.
    w->setCurrentRow(static_cast<int>(ancestors_.size()) - 1);
}

const PropertyList& DirListBox::Properties() const {
    static const PropertyList list(
        Control::Properties(),
        {
            MakeProp<DirListBox>(
                "Path", [](const DirListBox& d) { return d.Path(); },
                [](DirListBox& d, const PropertyValue& v) { d.SetPath(v.ToText()); }),
            MakeProp<DirListBox>(
                "ListIndex", [](const DirListBox& d) { return d.ListIndex(); },
                [](DirListBox& d, const PropertyValue& v) { d.SetListIndex(static_cast<int>(v.ToLong())); },
                false),
            MakeProp<DirListBox>(
                "ListCount", [](const DirListBox& d) { return d.ListCount(); }, nullptr, false),
        });
    return list;
}

// ---- DriveListBox -------------------------------------------------------------------------------------

DriveListBox::DriveListBox(Container& container, std::string name, int index)
    : Control(container, std::move(name), index) {
    auto* w = new QComboBox(detail::ChildArea(container));
    w->resize(1215 / TwipsPerPixel, 315 / TwipsPerPixel);
    w->addItem(QStringLiteral("/"));
    Impl().clickFromMouse = false;
    Impl().canFocus = true;
    detail::AttachWindow(*this, w, nullptr, "DriveListBox", kChildStyle, container.AsVisual().hWnd());
    w->show();
}

// There is a single drive, "/". Only the first character is checked, so "/mnt" and "\" both choose
// it, while a name like "C:" raises error 68.
void DriveListBox::SetDrive(const std::string& drive) {
    if (drive.empty() || (drive[0] != '/' && drive[0] != '\\')) vb::Raise(68, "Device unavailable");
    if (drive_ == "/") return; // the one drive is chosen already
    drive_ = "/";
    detail::Raise(OnChange);
}

std::string DriveListBox::List(int index) const {
    // Index 0 is the one row; -1 is accepted as well and gives the same drive.
    if (index != 0 && index != -1) RaiseBadIndex();
    return drive_;
}

const PropertyList& DriveListBox::Properties() const {
    static const PropertyList list(
        Control::Properties(),
        {
            MakeProp<DriveListBox>(
                "Drive", [](const DriveListBox& d) { return d.Drive(); },
                [](DriveListBox& d, const PropertyValue& v) { d.SetDrive(v.ToText()); }),
        });
    return list;
}

} // namespace forms
