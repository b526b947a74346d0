// The common controls the console and the option screens use: ImageList (pictures by
// 1-based index or key), ListView in report view (rows by 1-based index or unique key, with
// sub-items), and Toolbar (buttons by 1-based index, separators, pictures from an ImageList).
#pragma once

#include "platform/forms/visual.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace forms {

class ImageList : public Control {
  public:
    ImageList(Container& container, std::string name, int index = -1);
    // Adds at the 1-based `index` or at the end; a non-empty key must be unique (35602).
    void Add(Picture picture, std::optional<int> index = {}, const std::string& key = "");
    int Count() const { return static_cast<int>(images_.size()); }
    // By 1-based index or key; error 35600 "Index out of bounds" / 35601 "Element not found".
    const Picture& ListImage(int index) const;
    const Picture& ListImage(const std::string& key) const;
    void Remove(int index);
    void Clear() { images_.clear(); }
    bool Visible() const override { return false; }
    void SetVisible(bool) override {}

  private:
    struct Entry {
        Picture picture;
        std::string key;
    };
    std::vector<Entry> images_;
};

class ListView;
class Toolbar;

class ListItem {
  public:
    const std::string& Key() const { return key_; }
    const std::string& Text() const { return text_; }
    void SetText(std::string text);
    // Sub-item 1 is the second column.
    std::string SubItem(int column) const;
    void SetSubItem(int column, std::string text);
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool Selected() const;
    void SetSelected(bool on);
    // 1-based position in the list.
    int Index() const;

  private:
    friend class ListView;
    ListItem(ListView* owner, std::string key, std::string text)
        : owner_(owner), key_(std::move(key)), text_(std::move(text)) {}
    ListView* owner_;
    std::string key_;
    std::string text_;
    std::vector<std::string> subItems_;
    std::string tag_;
};

class ListView : public Control {
  public:
    ListView(Container& container, std::string name, int index = -1);
    ~ListView() override;
    // ColumnHeaders.Add: a column with its heading and width (scale units; 0: default).
    void AddColumn(const std::string& heading, float width = 0);
    int ColumnCount() const;
    // ListItems.Add: at the 1-based index or at the end; a non-empty key must be unique (35602).
    ListItem& AddItem(std::optional<int> index, const std::string& key, const std::string& text);
    int ItemCount() const { return static_cast<int>(items_.size()); }
    ListItem& Item(int index) const;
    ListItem* FindKey(const std::string& key) const;
    void RemoveItem(int index);
    void ClearItems();
    ListItem* SelectedItem() const;
    void SetSelectedItem(ListItem* item);
    const PropertyList& Properties() const override;

    std::function<void(ListItem& item)> OnItemClick;
    std::function<void(int column)> OnColumnClick;

  private:
    friend class ListItem;
    void Redraw(const ListItem& item);
    int PositionOf(const ListItem& item) const;
    std::vector<std::unique_ptr<ListItem>> items_;
};

class ToolbarButton {
  public:
    const std::string& Key() const { return key_; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    // 0 a button, 3 a separator.
    int Style() const { return style_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool Visible() const { return visible_; }
    void SetVisible(bool on);
    const std::string& ToolTipText() const { return toolTip_; }
    void SetToolTipText(std::string text);
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    // 1-based position on the toolbar.
    int Index() const;

  private:
    friend class Toolbar;
    ToolbarButton(Toolbar* owner) : owner_(owner) {}
    void Update();
    Toolbar* owner_;
    std::string key_;
    std::string caption_;
    std::string toolTip_;
    std::string tag_;
    int style_ = 0;
    int image_ = 0;
    bool enabled_ = true;
    bool visible_ = true;
};

class Toolbar : public Control {
  public:
    Toolbar(Container& container, std::string name, int index = -1);
    ~Toolbar() override;
    // Buttons.Add: at the 1-based index or at the end, with its picture's 1-based index in
    // the image list (0: none); style 3 is a separator.
    ToolbarButton& AddButton(std::optional<int> index, const std::string& key, const std::string& caption,
                             int style = 0, int image = 0);
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    ToolbarButton& Button(int index) const;
    void SetImageList(ImageList* images);
    int Align() const override { return align_; }
    void SetAlign(int align);
    // Simulates the click of a button (1-based index), as the mouse would.
    void ClickButton(int index);
    const PropertyList& Properties() const override;

    std::function<void(ToolbarButton& button)> OnButtonClick;

  private:
    friend class ToolbarButton;
    void Rebuild();
    std::vector<std::unique_ptr<ToolbarButton>> buttons_;
    ImageList* images_ = nullptr;
    int align_ = vbAlignTop;
};

} // namespace forms
