// The web page view and the file dialog. The view shows local HTML pages (the help lessons)
// in a text browser; a web address is not fetched: the view names it with a link that opens
// in the desktop's browser. The file dialog waits as every modal wait does.
#pragma once

#include "platform/forms/visual.hpp"

#include <functional>
#include <string>

namespace forms {

class WebBrowser : public Control {
  public:
    WebBrowser(Container& container, std::string name, int index = -1);
    // A file path ("\" counts as "/") or an address; a missing file shows a notice.
    void Navigate(const std::string& address);
    const std::string& LocationURL() const { return location_; }
    // The shown page's title ("" without one).
    std::string LocationName() const;
    // The page's text as shown (tests read what the view shows).
    std::string DocumentText() const;
    const PropertyList& Properties() const override;

    std::function<void(const std::string& url)> OnNavigateComplete;

  private:
    std::string location_;
};

class CommonDialog : public Control {
  public:
    CommonDialog(Container& container, std::string name, int index = -1);
    const std::string& DialogTitle() const { return title_; }
    void SetDialogTitle(std::string title) { title_ = std::move(title); }
    // "Bitmaps (*.bmp)|*.bmp|All files|*.*"
    const std::string& Filter() const { return filter_; }
    void SetFilter(std::string filter) { filter_ = std::move(filter); }
    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string name) { fileName_ = std::move(name); }
    const std::string& InitDir() const { return initDir_; }
    void SetInitDir(std::string dir) { initDir_ = std::move(dir); }
    bool CancelError() const { return cancelError_; }
    void SetCancelError(bool on) { cancelError_ = on; }
    // Shows the dialog and waits (the event pump runs); FileName holds the choice. Cancel
    // leaves FileName empty, or raises "Cancel was selected." (32755) with CancelError.
    void ShowOpen();
    void ShowSave();
    bool Visible() const override { return false; }
    void SetVisible(bool) override {}
    const PropertyList& Properties() const override;

  private:
    void Run(bool save);
    std::string title_;
    std::string filter_;
    std::string fileName_;
    std::string initDir_;
    bool cancelError_ = false;
};

} // namespace forms
