/*
 * Shows local pages in a Qt text browser and runs a Qt file chooser, each behind a control
 * registered through AttachWindow. A page arrives by Navigate or by a followed link; either way
 * location_ is updated before OnNavigateComplete is raised. The dialog control itself owns just an
 * empty hidden window: a chooser is built for each request, pumped until it closes, and its result
 * is kept in fileName_. Link signals and the modal wait both test the control's alive token before
 * touching members.
 */
#include "platform/forms/web_controls.hpp"

#include "platform/forms/detail/visual_impl.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <QFileDialog>
#include <QTextBrowser>
#include <QUrl>

#include <algorithm>
#include <filesystem>

namespace forms {

using detail::MakeProp;
using detail::ToQ;

namespace {

// The cast is unchecked and relies on the constructor having attached a QTextBrowser as the outer
// widget.
QTextBrowser* BrowserOf(const WebBrowser& w) {
    return static_cast<QTextBrowser*>(w.Impl().outer.data());
}

// Set while Navigate shows a page itself: the browser's own source change is not a link.
bool g_navigating = false;

bool IsWebAddress(const std::string& a) {
    const auto colon = a.find("://");
    return colon != std::string::npos && a.compare(0, 7, "file://") != 0;
}

} // namespace

WebBrowser::WebBrowser(Container& container, std::string name, int index)
    : Control(container, std::move(name), index) {
    auto* w = new QTextBrowser(detail::ChildArea(container));
    // The starting size is in twips: at 15 twips per pixel it comes to 321 by 241 pixels.
    w->resize(4815 / TwipsPerPixel, 3615 / TwipsPerPixel);
    // Makes the link in Navigate's web notice open outside the view; links to local files still
    // load inside it.
    w->setOpenExternalLinks(true);
    Impl().canFocus = true;
    detail::AttachWindow(*this, w, nullptr, "Shell Embedding", WS_CHILD | WS_VISIBLE,
                         container.AsVisual().hWnd());
    // A Qt scroll area gets its mouse events on the viewport, so input is hooked there and not on
    // the outer frame.
    detail::InstallInput(*this, w->viewport());
    Impl().input = w->viewport();
    // A followed link of a local page shows another page: the location and the event follow it.
    std::weak_ptr<int> alive = Impl().alive;
    // Using w as context drops the connection with the widget; the token covers a control that
    // goes first. Pages loaded by Navigate are skipped because it raises the event itself.
    QObject::connect(w, &QTextBrowser::sourceChanged, w, [this, alive](const QUrl& url) {
        if (alive.expired() || g_navigating || url.isEmpty()) return;
        location_ = detail::FromQ(url.isLocalFile() ? url.toLocalFile() : url.toString());
        detail::Raise(OnNavigateComplete, location_);
    });
    w->show();
}

// The address is stored as given and the event is raised in every case, even when only a notice is
// shown.
void WebBrowser::Navigate(const std::string& address) {
    QTextBrowser* w = BrowserOf(*this);
    location_ = address;
    if (IsWebAddress(address)) {
        // Escaping keeps characters such as & and quotes from breaking the markup; the one
        // argument fills both %1 places.
        const QString a = ToQ(address).toHtmlEscaped();
        w->setHtml(QStringLiteral("<p>This page is on the web:</p><p><a href=\"%1\">%1</a></p>").arg(a));
    } else {
        std::string path = address.compare(0, 7, "file://") == 0 ? address.substr(7) : address;
        std::replace(path.begin(), path.end(), '\\', '/');
        std::error_code ec;
        // With an error code this test returns false instead of throwing, so a path that can't be
        // examined ends in the notice.
        if (std::filesystem::is_regular_file(path, ec)) {
            // setSource emits sourceChanged before it returns; without the flag the event would be
            // raised twice for one page.
            g_navigating = true;
            w->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
            g_navigating = false;
        } else
            w->setHtml(QStringLiteral("<p>The page cannot be found.</p><p>%1</p>")
                           .arg(ToQ(address).toHtmlEscaped()));
    }
    detail::Raise(OnNavigateComplete, location_);
}

std::string WebBrowser::LocationName() const {
    return detail::FromQ(BrowserOf(*this)->documentTitle());
}

std::string WebBrowser::DocumentText() const {
    return detail::FromQ(BrowserOf(*this)->toPlainText());
}

const PropertyList& WebBrowser::Properties() const {
    // Built on the first call and shared by all instances; the two added entries have no setter.
    static const PropertyList list(
        Control::Properties(),
        {
            MakeProp<WebBrowser>(
                "LocationURL", [](const WebBrowser& w) { return w.LocationURL(); }, nullptr, false),
            MakeProp<WebBrowser>(
                "LocationName", [](const WebBrowser& w) { return w.LocationName(); }, nullptr, false),
        });
    return list;
}

CommonDialog::CommonDialog(Container& container, std::string name, int index)
    : Control(container, std::move(name), index) {
    auto* w = new QWidget(detail::ChildArea(container));
    w->resize(0, 0);
    detail::AttachWindow(*this, w, nullptr, "CommonDialog", WS_CHILD, container.AsVisual().hWnd());
    w->hide();
}

void CommonDialog::ShowOpen() {
    Run(false);
}
void CommonDialog::ShowSave() {
    Run(true);
}

void CommonDialog::Run(bool save) {
    // "Name|pattern|Name|pattern" becomes the toolkit's "Name (pattern);;Name (pattern)".
    QStringList filters;
    // "Images|*.bmp;*.gif" becomes "Images (*.bmp *.gif)". A last name without a pattern is
    // dropped, and an empty filter gives no entries.
    const QStringList parts = ToQ(filter_).split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") +
                       QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    auto* dialog = new QFileDialog(ParentForm().Impl().outer, ToQ(title_), ToQ(initDir_));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilters(filters);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving may name a file that doesn't exist yet; opening may not.
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!fileName_.empty()) dialog->selectFile(ToQ(fileName_));
    dialog->show();
    // Handlers run by the pump can destroy this control, so the token is taken before the wait.
    const std::weak_ptr<int> alive = Impl().alive;
    while (dialog->isVisible())
        PumpModalWait();
    // The result is copied out before the dialog is retired.
    const bool accepted = dialog->result() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
    const std::string chosen = accepted ? detail::FromQ(dialog->selectedFiles().front()) : std::string();
    winapi::RetireWidget(dialog);
    if (alive.expired()) return;
    // Stored before the error is raised, so a handler of the cancel error finds the name already
    // empty.
    fileName_ = chosen;
    if (!accepted && cancelError_) vb::Raise(32755, "Cancel was selected.");
}

const PropertyList& CommonDialog::Properties() const {
    static const PropertyList list(
        Control::Properties(),
        {
            MakeProp<CommonDialog>(
                "DialogTitle", [](const CommonDialog& d) { return d.DialogTitle(); },
                [](CommonDialog& d, const PropertyValue& v) { d.SetDialogTitle(v.ToText()); }),
            MakeProp<CommonDialog>(
                "Filter", [](const CommonDialog& d) { return d.Filter(); },
                [](CommonDialog& d, const PropertyValue& v) { d.SetFilter(v.ToText()); }),
            MakeProp<CommonDialog>(
                "FileName", [](const CommonDialog& d) { return d.FileName(); },
                [](CommonDialog& d, const PropertyValue& v) { d.SetFileName(v.ToText()); }),
            MakeProp<CommonDialog>(
                "InitDir", [](const CommonDialog& d) { return d.InitDir(); },
                [](CommonDialog& d, const PropertyValue& v) { d.SetInitDir(v.ToText()); }),
            MakeProp<CommonDialog>(
                "CancelError", [](const CommonDialog& d) { return d.CancelError(); },
                [](CommonDialog& d, const PropertyValue& v) { d.SetCancelError(v.ToBool()); }),
        });
    return list;
}

} // namespace forms
