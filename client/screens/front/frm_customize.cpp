/*
 * Lets the player look through, add and remove portrait sketches. sketches_ holds what the file
 * gave plus additions not yet written, and list row i stands for sketches_[i]; a disabled <NONE>
 * row marks an empty list. CommandClick drives the changes: an addition stays in memory and sets
 * changed_, Done writes it, and a removal writes and rereads the file straight away. Once
 * LoadSketches finds the file damaged, readOnly_ bars adding, removing and saving. Hover keeps
 * track of the one button drawn in its mouse-over picture.
 */
#include "client/screens/front/frm_customize.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/presentation/sketch_file.hpp"
#include "client/screens/front/frm_find_file.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/strings.hpp"

#include <filesystem>

namespace vx::screens {
namespace {

constexpr const char* kModule = "frmCustomize";
constexpr int kBackground = 1920;
constexpr int kClickSound = 132;
constexpr int kHoverSound = 103;
// Normal and mouse-over pictures of Done, Add and Remove.
constexpr int kNormal[] = {502, 1921, 1923};
// The picture tables, kButtons and imgCommand are indexed by Command, so a new button needs an
// entry in each of them and wider bounds than 0 to 2 in modSelectControl and modUnselectControl.
constexpr int kOver[] = {506, 1922, 1924};

struct Place {
    float left, top, width, height;
};
// Done (99 x 89 pixels), Add and Remove (99 x 45) keep their pictures' proportions.
constexpr Place kButtons[] = {{7680, 6000, 1140, 1020}, {6480, 4320, 1485, 675}, {6480, 5100, 1485, 675}};

std::string FindBitmap(const std::string& caption, const std::string& pattern) {
    FrmFindFile finder;
    return finder.modInitiateFileFind(caption, pattern);
}

std::string Upper(std::string text) {
    return vb::UCase(std::move(text));
}

} // namespace

FrmCustomize::FrmCustomize(FileAsker askFile)
    : forms::Form("frmCustomize"), askFile_(askFile ? std::move(askFile) : FileAsker(FindBitmap)) {
    SetBorderStyle(forms::vbBSNone);
    SetControlBox(false);
    SetShowInTaskbar(false);
    Move(0, 0, 9600, 7200);
    lstSketch.Move(720, 1440, 5400, 4680);
    lstSketch.SetForeColor(forms::vbYellow);
    lstSketch.SetBackColor(forms::Rgb(24, 20, 16));
    // A square of 1875 twips is 125 pixels at 15 twips per pixel, so a 150x150 sketch is scaled
    // down and a picture that is not square is distorted.
    imgSketch.Move(6480, 1800, 1875, 1875);
    imgSketch.SetStretch(true);
    for (int i = 0; i < 3; ++i) {
        auto& button = imgCommand.Add(i);
        button.Move(kButtons[i].left, kButtons[i].top, kButtons[i].width, kButtons[i].height);
        button.SetStretch(true);
    }
    lblInfo.Move(720, 6240, 6600, 300);
    lblInfo.SetAlignment(forms::vbRightJustify);
    lblInfo.SetBackStyle(0);
    lblInfo.SetForeColor(forms::vbYellow);
    lblInfo.SetCaption("Recommended size for a Sketch is 150x150 pixels");

    lstSketch.OnClick = [this] { ShowSelected(); };
    // The list gets its own mouse moves and the form does not see them, so both must clear the
    // button highlight.
    lstSketch.OnMouseMove = [this](int, int, float, float) { Hover(-1); };
    OnMouseMove = [this](int, int, float, float) { Hover(-1); };
    imgCommand.Handle(&forms::Visual::OnMouseMove,
                      [this](int index, int, int, float, float) { Hover(index); });
    imgCommand.Handle(&forms::Visual::OnClick, [this](int index) { CommandClick(index); });
    OnLoad = [this] {
        RunReported(kModule, "Form_Load", [&] {
            // The form object can be loaded more than once, so the state left from an earlier
            // showing is reset before the file is read.
            sketches_.clear();
            changed_ = false;
            hover_ = -1;
            SetPicture(GetGraphic("UI", kBackground));
            for (int i = 0; i < 3; ++i)
                modUnselectControl(i);
            LoadSketches();
        });
    };
}

int FrmCustomize::LoadSketches() {
    RunReported(kModule, "LoadSketches", [&] {
        lstSketch.Clear();
        const SketchList list = LoadSketchFile();
        sketches_ = list.Sketches;
        // A damaged file is shown as far as it reads, but never written over: what could not
        // be read would be lost.
        readOnly_ = !list.Problem.empty();
        imgCommand(kAdd).SetVisible(!readOnly_);
        imgCommand(kRemove).SetVisible(!readOnly_);
        if (readOnly_)
            qvMessageBox("The sketch file is damaged and will not be changed: " + list.Problem, kExclamation,
                         "Error!");
        if (sketches_.empty()) {
            // The placeholder is not a sketch: disabling the list marks the empty state, which
            // CommandClick tests before it adds a row or removes one.
            lstSketch.AddItem("<NONE>");
            lstSketch.SetEnabled(false);
            imgSketch.SetPicture(forms::Picture{});
            return;
        }
        for (std::size_t i = 0; i < sketches_.size(); ++i)
            lstSketch.AddItem(std::to_string(i + 1) + ": " + sketches_[i].Description);
        lstSketch.SetEnabled(true);
        lstSketch.SetListIndex(0);
        ShowSelected();
    });
    return 0;
}

void FrmCustomize::ShowSelected() {
    RunReported(kModule, "lstSketch_Click", [&] {
        const int line = lstSketch.ListIndex();
        // Covers no selection (-1) and the <NONE> row, where line is 0 and sketches_ is empty.
        if (line < 0 || line >= static_cast<int>(sketches_.size())) return;
        imgSketch.SetPicture(AddInLoadSketchPicture(sketches_[static_cast<std::size_t>(line)].PicturePath));
    });
}

bool FrmCustomize::AddSketch(std::string& description) {
    bool added = false;
    RunReported(kModule, "AddSketch", [&] {
        const std::string folder = SketchFolder();
        std::filesystem::create_directories(folder);
        std::string path = askFile_("Load Character Sketch (Select Bitmaps *.BMP)", "*.BMP");
        if (path.empty()) return;
        const std::size_t slash = path.find_last_of('/');
        // The slash stays with the folder part: "/art/face.bmp" splits into "/art/" and
        // "face.bmp". Both the comparison and folder + name rely on SketchFolder() ending in a
        // slash too.
        const std::string from = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        // Compared without regard to case, so a bitmap already in the folder is not offered for
        // copying onto itself.
        if (Upper(from) != Upper(folder)) {
            if (qvMessageBox("Do you wish the source graphic to be copied to the " + ProgramTitle() +
                                 " Sketches directory for use?",
                             kYesNo + kQuestion, "Copy Graphic") == kYes) {
                const std::string target = folder + name;
                // Another sketch may use the bitmap already there: it is replaced only when asked.
                if (std::filesystem::exists(target) &&
                    qvMessageBox("A graphic named " + name + " is already in the Sketches directory." +
                                     "  Do you wish to replace it?",
                                 kYesNo + kQuestion, "Copy Graphic") != kYes)
                    return;
                std::filesystem::copy_file(path, target, std::filesystem::copy_options::overwrite_existing);
                // From here the record points to the copy; when copying is declined it keeps the
                // path of the original file.
                path = target;
            }
        }
        const std::string typed = qvInputBox("Enter a brief Description of the Graphic", "Description");
        if (typed.empty()) {
            qvMessageBox("You must enter a description in order for the sketch to be loaded properly!", 0,
                         "");
            return;
        }
        sketches_.push_back(MakeSketchRecord(path, typed));
        description = typed;
        added = true;
    });
    return added;
}

bool FrmCustomize::Save() {
    const bool saved = RunReported(kModule, "SaveSketches", [&] {
        // A last guard behind the hidden buttons and the check in CommandClick; the error makes
        // RunReported answer false, and the message below follows.
        if (readOnly_) vb::Raise(75, "The damaged sketch file is not written over");
        SaveSketchFile(sketches_);
    });
    if (!saved) qvMessageBox("Error Saving Sketches!", kExclamation, "Error!");
    return saved;
}

void FrmCustomize::CommandClick(int index) {
    RunReported(kModule, "imgCommand_Click", [&] {
        Service<SoundServices>().VXSPlayWave(kClickSound);
        // The two buttons are hidden in this state, but CommandClick is public and can still be
        // called with their index.
        if (readOnly_ && index != kDone) return;
        switch (index) {
        case kDone:
            if (changed_) Save();
            changed_ = false;
            Unload();
            break;
        case kAdd: {
            std::string description;
            if (!AddSketch(description)) break;
            changed_ = true;
            // A disabled list holds just the <NONE> row, which must go first: the new row then
            // becomes "1: ..." instead of "2: ...".
            if (!lstSketch.Enabled()) {
                lstSketch.Clear();
                lstSketch.SetEnabled(true);
            }
            lstSketch.AddItem(std::to_string(lstSketch.ListCount() + 1) + ": " + description);
            lstSketch.SetListIndex(lstSketch.NewIndex());
            break;
        }
        case kRemove: {
            const int line = lstSketch.ListIndex();
            if (!lstSketch.Enabled() || line < 0) break;
            if (qvMessageBox("Are you sure you want to remove graphic #" + std::to_string(line + 1) + "?",
                             kYesNo + kInformation, "Remove Sketch") != kYes)
                break;
            if (!RemoveSketchAt(sketches_, line)) break;
            // Save writes the whole vector, so pending additions go to the file along with the
            // removal. LoadSketches then numbers the rows afresh: after removing #2 of 3, the old
            // #3 is listed as "2: ...".
            Save();
            changed_ = false;
            LoadSketches();
            break;
        }
        default:
            break;
        }
    });
}

void FrmCustomize::modSelectControl(int index) {
    if (index < 0 || index > 2) return;
    Service<SoundServices>().VXSPlayWave(kHoverSound);
    imgCommand(index).SetPicture(GetGraphic("UI", kOver[index]));
}

void FrmCustomize::modUnselectControl(int index) {
    if (index < 0 || index > 2) return;
    imgCommand(index).SetPicture(GetGraphic("UI", kNormal[index]));
}

void FrmCustomize::Hover(int index) {
    // Move events keep coming while the pointer stays on a button; returning here keeps the hover
    // sound to one play per entry.
    if (index == hover_) return;
    if (hover_ >= 0) modUnselectControl(hover_);
    hover_ = index;
    if (index >= 0) modSelectControl(index);
}

void ShowSketchManager() {
    FrmCustomize window;
    window.Load();
    if (!vx::IsFormLoaded(window)) return;
    PlaceGameDialog(window);
    window.Show(forms::vbModeless, forms::MainMdiForm());
    // window lives on this stack frame, so the function must not return before the form is
    // unloaded.
    while (vx::IsFormLoaded(window))
        PumpWhileWaiting();
}

} // namespace vx::screens
