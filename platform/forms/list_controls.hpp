// List controls: ListBox and ComboBox with item data, and the file, folder and drive lists of
// the game's own file picker. Setting ListIndex from code raises Click, as the language does.
#pragma once

#include "platform/forms/visual.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace forms {

// What ListBox and ComboBox share: items with item data, the selection (ListIndex), sorted
// adding. Setting ListIndex from code raises Click when it changes.
class ListControl : public Control {
  public:
    // Adds at `index` (0-based) or at the end, or by text without regard to case when Sorted.
    void AddItem(const std::string& item, std::optional<int> index = {});
    void RemoveItem(int index);
    void Clear();
    int ListCount() const { return static_cast<int>(items_.size()); }
    // The text of an item; "" for -1 and ListCount, error 381 beyond.
    std::string List(int index) const;
    int ListIndex() const { return listIndex_; }
    // -1 clears the selection; a change raises Click.
    void SetListIndex(int index);
    std::int32_t ItemData(int index) const;
    void SetItemData(int index, std::int32_t data);
    int NewIndex() const { return newIndex_; }
    bool Sorted() const { return sorted_; }
    void SetSorted(bool on) { sorted_ = on; }
    const PropertyList& Properties() const override;

  protected:
    ListControl(Container& container, std::string name, int index);
    // The widget's side of the list.
    virtual void ShowInsert(int position, const std::string& text) = 0;
    virtual void ShowRemove(int position) = 0;
    virtual void ShowClear() = 0;
    virtual void ShowSelection(int index) = 0;
    virtual void ShowText(int position, const std::string& text) = 0;
    // The user chose another row in the widget.
    void UserSelected(int row);
    std::string SelectedText() const;
    void SetItemText(int index, std::string text);

    struct Item {
        std::string text;
        std::int32_t data = 0;
    };
    // A log adds on top and drops the oldest at the bottom: both ends cost the same whatever
    // the list holds.
    std::deque<Item> items_;
    int listIndex_ = -1;
    int newIndex_ = -1;
    bool sorted_ = false;
    bool quiet_ = false; // the widget signals changes the list made itself
};

class ListBox : public ListControl {
  public:
    ListBox(Container& container, std::string name, int index = -1);
    void SetList(int index, std::string text) { SetItemText(index, std::move(text)); }
    int TopIndex() const;
    void SetTopIndex(int index);
    // The selected item's text ("" without one).
    std::string Text() const { return SelectedText(); }
    // A list that changes many times a second (a server's log) shows its changes at most once
    // in `milliseconds` (0: at once), in one batch: the widget lays out and draws every row
    // again for each change it is given. Its items and selection change at once all the same.
    void SetRepaintInterval(int milliseconds);
    const PropertyList& Properties() const override;

  protected:
    void ShowInsert(int position, const std::string& text) override;
    void ShowRemove(int position) override;
    void ShowClear() override;
    void ShowSelection(int index) override;
    void ShowText(int position, const std::string& text) override;

  private:
    // A change for the widget: done at once, or kept for the next batch.
    void Show(std::function<void()> change);
    // Gives the widget the changes kept back (before it is asked anything).
    void ShowKept() const;

    int rowAtPress_ = -2;
    int repaintInterval_ = 0;
    mutable std::vector<std::function<void()>> kept_;
    // The top row asked for since the widget last caught up (-1: none).
    mutable int keptTop_ = -1;
};

class ComboBox : public ListControl {
  public:
    ComboBox(Container& container, std::string name, int index = -1);
    // 0 drop-down combo (editable), 1 simple combo, 2 drop-down list.
    int Style() const { return style_; }
    void SetStyle(int style);
    std::string Text() const;
    void SetText(std::string text);
    const PropertyList& Properties() const override;

    // The edit text changed (editable styles).
    std::function<void()> OnChange;

  protected:
    void ShowInsert(int position, const std::string& text) override;
    void ShowRemove(int position) override;
    void ShowClear() override;
    void ShowSelection(int index) override;
    void ShowText(int position, const std::string& text) override;

  private:
    int style_ = 0;
};

// The files of a folder that match a pattern ("*.BMP", several joined by ";"), by name
// without regard to case.
class FileListBox : public ListBox {
  public:
    FileListBox(Container& container, std::string name, int index = -1);
    const std::string& Path() const { return path_; }
    // A missing folder raises "Path not found" (76). "\" counts as "/".
    void SetPath(std::string path);
    const std::string& Pattern() const { return pattern_; }
    void SetPattern(std::string pattern);
    // The selected file's name ("" without one); setting it selects the file.
    std::string FileName() const { return Text(); }
    void SetFileName(const std::string& name);
    void Refresh() override;
    const PropertyList& Properties() const override;

    std::function<void()> OnPathChange;
    std::function<void()> OnPatternChange;

  private:
    std::string path_;
    std::string pattern_ = "*.*";
};

// The folders of a path: List(-1) is the folder itself, List(-2) its parent and so on up;
// List(0 .. ListCount-1) are its sub-folders. Setting Path (or a double click on an entry)
// raises Change.
class DirListBox : public Control {
  public:
    DirListBox(Container& container, std::string name, int index = -1);
    const std::string& Path() const { return path_; }
    void SetPath(std::string path);
    int ListCount() const { return static_cast<int>(children_.size()); }
    std::string List(int index) const;
    int ListIndex() const { return listIndex_; }
    void SetListIndex(int index);
    void Refresh() override;
    const PropertyList& Properties() const override;

    std::function<void()> OnChange;

  private:
    void Fill();
    std::string path_;
    std::vector<std::string> ancestors_; // the root first, the folder itself last
    std::vector<std::string> children_;
    int listIndex_ = -1;
    bool quiet_ = false;
};

// The drives: here the one file system, "/". Setting another drive raises "Device
// unavailable" (68); a change raises Change.
class DriveListBox : public Control {
  public:
    DriveListBox(Container& container, std::string name, int index = -1);
    const std::string& Drive() const { return drive_; }
    void SetDrive(const std::string& drive);
    int ListCount() const { return 1; }
    std::string List(int index) const;
    const PropertyList& Properties() const override;

    std::function<void()> OnChange;

  private:
    std::string drive_ = "/";
};

} // namespace forms
