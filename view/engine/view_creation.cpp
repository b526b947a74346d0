/*
 * Builds the one view the library holds and ties windows, graph driver and client callbacks to it.
 * The exported init functions go through CreateView, which makes the windows, has StartDriver load
 * the driver and register the callbacks and hooks, and drops the view again when a step fails.
 * Afterwards the driver calls back for textures, fonts and models, while the hooks turn window
 * messages into client mouse calls. Loaded textures and models sit in shared caches that later
 * loads trim. The view's destructor releases driver objects first, then the driver, then its
 * module.
 */
#include "view/engine/view_creation.hpp"

#include "platform/winapi/modules.hpp"
#include "platform/winapi/windows.hpp"
#include "view/engine/asset_registry.hpp"
#include "view/engine/driver_pictures.hpp"
#include "view/engine/driver_selection.hpp"
#include "view/engine/frame_loop.hpp"
#include "view/engine/library_frame.hpp"
#include "view/engine/light.hpp"
#include "view/engine/scene_passes.hpp"
#include "view/imaging/texture_file.hpp"
#include "view/resources/path_utils.hpp"
#include "view/resources/resource_folder.hpp"

#include <algorithm>

namespace vxv {
namespace {

constexpr UINT kQueryNewPalette = 0x030F;

// Trims a cache to below the limit, oldest use first, keeping what was used lately.
template <class T> void TrimCache(std::vector<GraphRef<T>>& list, std::size_t limit) {
    // Trimming starts above the limit but then goes on to below it. With limit 72 a list of 72 is
    // left alone, while 73 entries that are all old enough shrink to 71.
    if (list.size() <= limit) return;
    // The loop below takes entries from the front, so the oldest use must come first; entries with
    // equal times keep their order.
    std::stable_sort(list.begin(), list.end(), [](const GraphRef<T>& a, const GraphRef<T>& b) {
        return a->LastUseTime() < b->LastUseTime();
    });
    const double keepFrom = Clock().GameTime() - LoaderCaches::kKeepSeconds;
    while (list.size() >= limit) {
        // The list is sorted, so the first entry used recently enough ends the trim, even if the
        // list is still over the limit. At game time 100 s, everything used at 55 s or later
        // stays.
        if (list.front()->LastUseTime() >= keepFrom) break;
        list.front()->Unload();
        list.erase(list.begin());
    }
}

// Completes the name in place, so the caller's error message shows the file name that was looked
// for. A missing folder chain, a failed open and a reader that isn't open all come back as one
// null handle.
RefHandle<ByteSource> OpenTexturePicture(std::string& name) {
    if (!PathHasExtension(name)) name += ".vxt";
    const RefHandle<FolderChain>& chain = Resources().textureFolders;
    RefHandle<ByteSource> source = chain ? chain->OpenReader(name) : RefHandle<ByteSource>();
    return source && source->IsOpen() ? source : RefHandle<ByteSource>();
}

void MouseStep(DungeonView& view, bool automap, int x, int y, const MouseButtonState& left,
               const MouseButtonState& right) {
    const int dx = x - view.lastMouse.x, dy = y - view.lastMouse.y;
    // The client hears of automap mouse input only when the pixel lies on a cell; the last
    // position is updated below in either case.
    if (automap) {
        Point3i cell;
        if (view.callbacks.automapMouse && Scene().automapCellAt && Scene().automapCellAt(view, x, y, &cell))
            view.callbacks.automapMouse(&cell, x, y, dx, dy, &left, &right);
    } else if (view.callbacks.dungeonMouse) {
        // The client gets (-1, -1, -1) and instance 0 when nothing is picked.
        Vec3 centre{-1, -1, -1};
        std::uint32_t picked = 0;
        std::int32_t size[2] = {0, 0};
        if (view.driver) view.driver->GetViewportSize(size);
        // A viewport one pixel wide or high would make the divisors below zero, so picking needs
        // at least two each way.
        if (size[0] > 1.5f && size[1] > 1.5f && view.camera) {
            // Maps pixels to the range -1 to 1 with both edge pixels included: at width 801, x = 0
            // gives -1, x = 400 gives 0 and x = 800 gives 1.
            const float nx = 2.0f * static_cast<float>(x) / static_cast<float>(size[0] - 1) - 1;
            const float ny = 2.0f * static_cast<float>(y) / static_cast<float>(size[1] - 1) - 1;
            Vec3 direction, origin;
            view.camera->ScreenToRay(nx, ny, &direction);
            view.driver->GetViewerPosition(&origin);
            // The pick writes to its own variable, so that whatever it leaves there on a miss
            // doesn't reach the client.
            Vec3 found{-1, -1, -1};
            if (Scene().pickObject) picked = Scene().pickObject(view, origin, direction, &found);
            if (picked) centre = found;
        }
        view.callbacks.dungeonMouse(&centre, x, y, dx, dy, picked, &left, &right);
    }
    // Both windows share this position, and it moves on even when no callback is set, so a delta
    // spans one mouse message.
    view.lastMouse = POINT{x, y};
}

// Common part of both window hooks. It returns true when the message is dealt with and *result
// holds the answer; false leaves it to further handling, even where something was done here.
bool WindowHook(DungeonView& view, bool automap, UINT message, WPARAM wParam, LPARAM lParam,
                LRESULT* result) {
    ViewWindowPort* host = automap ? view.automapHost.get() : view.viewHost.get();
    switch (message) {
    case WM_SIZE:
        // The driver's own window follows the size of the view window. A minimized window is
        // skipped because its reported size isn't one to draw at.
        if (!automap && wParam != SIZE_MINIMIZED && view.driver && host)
            if (HWND own = view.driver->GetWindow())
                host->ResizeWindow(own, static_cast<int>(LOWORD(static_cast<DWORD>(lParam))),
                                   static_cast<int>(HIWORD(static_cast<DWORD>(lParam))));
        return false;
    case WM_SETFOCUS:
        if (host) host->FocusParent();
        return false;
    // Validating the window is what ends the paint request; Windows would otherwise keep sending
    // WM_PAINT.
    case WM_PAINT:
        // A repaint asked for by the window system shows again what was drawn and runs no
        // frame: see RepaintWithoutFrame.
        if (host) host->ValidateAll();
        view.automapRepaintTimer = 0;
        RepaintWithoutFrame(view, automap);
        *result = 0;
        return true;
    case WM_SETCURSOR:
        *result = 0;
        return false;
    // The close request is swallowed, so the window goes away with the view and not by the user's
    // hand.
    case WM_CLOSE:
        *result = 0;
        return true;
    case kQueryNewPalette:
        *result = 1;
        return true;
    default:
        break;
    }
    MouseButtonState left, right;
    if (!FillMouseButtons(message, wParam, automap, left, right)) return false;
    if (host) {
        // Capture keeps moves and the button's release coming while a drag leaves the window. On
        // the automap only the left button captures.
        if (message == WM_LBUTTONDOWN || (message == WM_RBUTTONDOWN && !automap)) host->SetMouseCapture(true);
        if (message == WM_LBUTTONUP || (message == WM_RBUTTONUP && !automap)) host->SetMouseCapture(false);
    }
    // The coordinates are read as signed values, since a captured mouse left of or above the
    // window gives negative ones.
    MouseStep(view, automap, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), left, right);
    // The view's own window covers the client's window it was made in, at (0, 0): that
    // window takes the same mouse too (the client's cursor zones and the keys they type).
    if (!automap && host)
        if (const HWND own = host->Window())
            if (const HWND container = GetParent(own)) SendMessageA(container, message, wParam, lParam);
    *result = 0;
    return true;
}

// The party light, the camera and their defaults, at every driver start.
bool SetUpViewDrawing(DungeonView& view) {
    // Needs a running driver. A false result makes CreateView drop the whole view, so nothing is
    // undone here.
    GraphDriver& driver = *view.driver;
    view.light.partyLight = GraphRef<GraphLight>::Adopt(driver.CreateLight());
    driver.SetClearColor(0, 0, 0);
    ResetViewLight(view.light);
    view.camera = GraphRef<GraphCamera>::Adopt(driver.CreateCamera());
    if (!view.light.partyLight || !view.camera) return false;
    view.camera->SetName("MainCamera");
    view.camera->SetViewAngle(view.viewAngle);
    view.camera->SetLightSensitivity(1.0f);
    if (Scene().resetCamera) Scene().resetCamera(view);
    return true;
}

bool StartDriver(DungeonView& view) {
    // The hooks go in before the driver exists; ViewWindowHook therefore ignores messages until
    // view.driver is set.
    view.viewHost->AddMessageHook(&ViewWindowHook, &view);
    view.viewHost->ClearClassBackground();
    if (view.automapHost) {
        view.automapHost->AddMessageHook(&AutomapWindowHook, &view);
        view.automapHost->ClearClassBackground();
    }
    DriverLibrary library(Library().driverName);
    // The driver library is bound at run time through this one exported function; without it there
    // is no driver to start.
    auto make = reinterpret_cast<MakeGraphDriverFn>(library.Function("MakeGraphDriver"));
    if (!make) return false;
    const int made = make(view.viewHost->Window(), view.driver.put());
    if (!made || !view.driver) {
        // A driver left by a failed start must be released while its library is still held by the
        // local object, because its release code lives there.
        view.driver.reset();
        return false;
    }
    // From here the view owns the module, and its destructor frees it after releasing the driver.
    view.driverModule = library.Detach();
    GraphDriver& driver = *view.driver;
    if (Library().fullScreen)
        driver.SetFullScreenMode(800, 600, 32, 0);
    else
        driver.SetWindowedMode();
    driver.AttachView(&view);
    driver.SetTextureLoader(&LoadTextureCallback);
    driver.SetFontLoader(&LoadFontCallback);
    driver.SetObjectLoader(&LoadObjectCallback);
    driver.SetSegmentTest(&SegmentTestCallback);
    SetLightFlares(driver, true);
    // Set before the light and camera are made, so that a failure there still gets the
    // destructor's full teardown.
    view.flags |= kDriverStarted;
    if (!SetUpViewDrawing(view)) return false;
    // The constructor applied the level when there was no driver yet, so it is applied again now
    // that there is one.
    ApplyDetailLevel(view, view.detailLevel);
    view.flags |= kDrawingEnabled;
    return true;
}

enum class ViewKind { Create, HDC, Container };

// Returns 1 with the view stored in the library state, or 0 with no new view. Past LibraryInit,
// each failure return is paired with a LibraryRelease to keep the count balanced.
int CreateView(ViewKind kind, bool withAutomap, std::uint32_t viewArg, std::uint32_t automapArg) {
    if (kind != ViewKind::Create && viewArg == 0) return 0;
    LibraryState& lib = Library();
    // A second view is refused before LibraryInit, so the refused call doesn't touch the count.
    if (lib.view) return 0;
    LibraryInit();
    if (!SetBaseFolder("./")) {
        LibraryRelease();
        return 0;
    }
    lib.view = MakeRef<DungeonView>();
    DungeonView& view = *lib.view;
    view.viewHost = MakeViewWindowPort();
    // A map variant called with an automap argument of 0 still succeeds, as a view without an
    // automap.
    const bool automap = withAutomap && (kind == ViewKind::Create || automapArg != 0);
    if (automap) view.automapHost = MakeViewWindowPort();
    bool windows = false;
    switch (kind) {
    case ViewKind::Create:
        windows = view.viewHost->CreateTopLevel(SW_SHOWNOACTIVATE, 300, 300) &&
                  (!automap || view.automapHost->CreateTopLevel(SW_SHOWNOACTIVATE, 200, 200));
        if (windows) {
            if (automap) view.automapHost->PlaceTopmost(300, 300);
            view.viewHost->PlaceTopmost(500, 300);
        }
        break;
    case ViewKind::HDC:
        windows = view.viewHost->AttachDC(viewArg) && (!automap || view.automapHost->AttachDC(automapArg));
        break;
    case ViewKind::Container:
        windows = view.viewHost->CreateInContainer(viewArg) &&
                  (!automap || view.automapHost->CreateInContainer(automapArg));
        break;
    }
    if (automap && Scene().makeAutomap) Scene().makeAutomap(view);
    // The automap may already have been made at this point; dropping the view releases it through
    // the destructor.
    if (!windows || !StartDriver(view)) {
        lib.view.reset();
        LibraryRelease();
        return 0;
    }
    if (Scene().viewStarted) Scene().viewStarted(view);
    view.viewHost->InvalidateAll();
    if (view.automapHost) view.automapHost->InvalidateAll();
    return 1;
}

} // namespace

// ---- The view object -------------------------------------------------------------

DungeonView* CurrentView() {
    return Library().view.get();
}

DungeonView::DungeonView() {
    ApplyDetailLevel(*this, 2);
}

DungeonView::~DungeonView() {
    // Everything that came from the driver is released while the driver and its module are still
    // there, since releasing runs driver code. The hooks come off last, while their windows still
    // exist.
    if (flags & kDriverStarted) {
        borderTexture.reset();
        camera.reset();
        light.partyLight.reset();
        for (auto& t : Loaders().textures)
            t->Unload();
        for (auto& m : Loaders().models)
            m->Unload();
        Loaders().textures.clear();
        Loaders().models.clear();
        spellEffects.clear();
        imageAreas.clear();
        textAreas.clear();
        if (Scene().clearSceneTables) Scene().clearSceneTables(*this);
        Assets().Clear();
        FrameObjects().RetireAll();
        driver.reset();
        if (driverModule) FreeLibrary(std::exchange(driverModule, 0));
        viewHost->RemoveMessageHook(&ViewWindowHook, this);
        if (automapHost) automapHost->RemoveMessageHook(&AutomapWindowHook, this);
    }
    PostQuitEvent();
    flags &= static_cast<std::uint8_t>(~kDriverStarted);
    if (Scene().releaseAutomap) Scene().releaseAutomap(*this);
    automapHost.reset();
    // Covers a view whose start never reached kDriverStarted. After the block above both steps
    // find nothing left, because the exchange zeroed the module handle.
    driver.reset();
    if (driverModule) FreeLibrary(std::exchange(driverModule, 0));
    viewHost.reset();
}

double DungeonView::GameTime() const {
    return Clock().GameTime();
}

// Only sets the mark, so it can be called repeatedly; the rooms themselves are not touched in this
// call.
void DungeonView::MarkRoomsForRebuild() {
    flags |= kClearRooms;
    if (Scene().roomsMarked) Scene().roomsMarked(*this);
}

void DungeonView::MarkWallTexturesStale() {
    flags |= kRefreshWallTextures;
}

// ---- Loader callbacks ------------------------------------------------------------

LoaderCaches& Loaders() {
    // Allocated once and never destroyed, so no static destructor touches driver objects at
    // process exit, when the driver module may be gone. The view's destructor empties the lists
    // instead.
    static LoaderCaches& caches = *new LoaderCaches;
    return caches;
}

void TrimTextureCache(bool loading) {
    TrimCache(Loaders().textures, loading ? LoaderCaches::kTextureLimit : LoaderCaches::kTextureLimit - 1);
}

void TrimModelCache(bool loading) {
    TrimCache(Loaders().models, loading ? LoaderCaches::kModelLimit : LoaderCaches::kModelLimit - 1);
}

// A null texture is a request to trim only, and counts as success. Trimming comes before the load,
// so the new texture can't be a candidate.
bool LoadTextureCallback(GraphTexture** texture) {
    const bool loading = texture && *texture;
    TrimTextureCache(loading);
    if (!loading) return true;
    std::string name = (*texture)->GetName();
    RefHandle<ByteSource> source = OpenTexturePicture(name);
    if (!source) return ErrorBox(FormatString("Error finding texture %s", name.c_str()));
    TextureImage image;
    DriverPicture picture;
    if (!ReadTextureFile(source, &image) || !picture.Take(image))
        return ErrorBox(FormatString("Error loading texture %s", name.c_str()));
    const bool result = (*texture)->LoadImage(picture.View());
    Loaders().textures.push_back(GraphRef<GraphTexture>(*texture));
    return result;
}

bool LoadFontCallback(GraphFont** font, GraphDriver** driverSlot) {
    if (!font || !*font || !driverSlot || !*driverSlot) return false;
    GraphDriver& driver = **driverSlot;
    std::string name = (*font)->GetName();
    // The texture and the material are loaded under the bare name; OpenTexturePicture may append
    // the extension to it further down.
    GraphRef<GraphTexture> texture = GraphRef<GraphTexture>::Adopt(driver.CreateTexture());
    if (texture) texture->Load(name.c_str());
    if (GraphRef<GraphMaterial> material = GraphRef<GraphMaterial>::Adopt(driver.CreateMaterial())) {
        GraphTexture* companion = texture.get();
        material->SetCompanion(&companion);
        material->Load(name.c_str());
        material->SetFactorA(1.0f);
        material->SetBlend(1);
    }
    RefHandle<ByteSource> source = OpenTexturePicture(name);
    if (!source) return ErrorBox(FormatString("Error finding font %s", name.c_str()));
    TextureImage image;
    if (!ReadTextureFile(source, &image) || image.frames.empty())
        return ErrorBox(FormatString("Error loading font %s", name.c_str()));
    // A reference into the image: the palette change below must reach the picture that is then
    // taken from it. The glyphs are measured before that change.
    TextureFrame& frame = image.frames.front();
    std::vector<GlyphBox> boxes;
    const int rowHeight = MeasureGlyphs(frame, boxes);
    MakeFontPalette(frame);
    DriverPicture picture;
    if (!picture.Take(image)) return ErrorBox(FormatString("Error loading font %s", name.c_str()));
    const bool result = texture && texture->LoadImage(picture.View());
    (*font)->SetGlyphBoxSize(static_cast<int>(frame.width), static_cast<int>(frame.height));
    (*font)->SetImage(picture.View());
    (*font)->SetGlyphs(rowHeight, boxes.data(), static_cast<int>(boxes.size()));
    return result;
}

bool LoadObjectCallback(GraphModel** model, GraphDriver** driver) {
    const bool loading = model && *model;
    TrimModelCache(loading);
    if (!loading) return true;
    const std::string name = (*model)->GetName();
    // The loader gets the slot itself and may change it, so the model is tested again after the
    // call.
    if (!Scene().readObjectFile || !Scene().readObjectFile(name, driver, model) || !*model)
        return ErrorBox(FormatString("Error loading object %s", name.c_str()));
    // A model that keeps the default origin gets it at half a unit up.
    if ((*model)->UsesDefaultOrigin()) (*model)->SetOrigin(0, 0.5f, 0);
    Loaders().models.push_back(GraphRef<GraphModel>(*model));
    return true;
}

bool SegmentTestCallback(const Vec3* from, const Vec3* to) {
    // True means a clear line between the points. Without both points or an object test nothing
    // can block it.
    if (!from || !to || !Scene().segmentHitsObjects) return true;
    // The test shortens this vector to the hit; only the yes or no is used, so the copy is
    // dropped.
    Vec3 vector{to->x - from->x, to->y - from->y, to->z - from->z};
    return !Scene().segmentHitsObjects(*from, vector);
}

// ---- Window hooks ----------------------------------------------------------------

bool FillMouseButtons(UINT message, WPARAM wParam, bool automap, MouseButtonState& left,
                      MouseButtonState& right) {
    const auto bit = [wParam](WPARAM mask) { return (wParam & mask) ? 1 : 0; };
    left = right = MouseButtonState{};
    switch (message) {
    case WM_MOUSEMOVE:
        // With only the left button down, a move gives left.held = 1 on the automap but right.held
        // = 1 on the view.
        left.held = bit(automap ? MK_LBUTTON : MK_MBUTTON);
        right.held = bit(automap ? MK_RBUTTON : MK_LBUTTON);
        return true;
    case WM_LBUTTONDOWN:
        left = MouseButtonState{1, 1, 0, 0};
        right.held = bit(MK_RBUTTON);
        return true;
    case WM_LBUTTONUP:
        left = MouseButtonState{0, 0, 0, 1};
        right.held = bit(MK_RBUTTON);
        return true;
    case WM_LBUTTONDBLCLK:
        // A double click counts as a press too, so a client that looks only at pressed misses no
        // click.
        left = MouseButtonState{1, 1, 1, 0};
        right.held = bit(MK_RBUTTON);
        return true;
    case WM_RBUTTONDOWN:
        left.held = bit(MK_LBUTTON);
        right = MouseButtonState{1, 1, 0, 0};
        return true;
    case WM_RBUTTONUP:
        left.held = bit(MK_LBUTTON);
        right = MouseButtonState{0, 0, 0, 1};
        return true;
    case WM_RBUTTONDBLCLK:
        left.held = bit(MK_LBUTTON);
        right = MouseButtonState{1, 1, 1, 0};
        return true;
    default:
        return false;
    }
}

bool ViewWindowHook(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result, void* user) {
    auto& view = *static_cast<DungeonView*>(user);
    if (!view.driver) return false;
    return WindowHook(view, false, message, wParam, lParam, result);
}

bool AutomapWindowHook(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result, void* user) {
    return WindowHook(*static_cast<DungeonView*>(user), true, message, wParam, lParam, result);
}

} // namespace vxv

using namespace vxv;

extern "C" {

int VXVInitCreate() {
    return GuardExport([] { return CreateView(ViewKind::Create, false, 0, 0); });
}

int VXVInitHDC(HDC viewDC) {
    return GuardExport([&] { return CreateView(ViewKind::HDC, false, viewDC, 0); });
}

int VXVInitHWNDContainer(HWND viewContainer) {
    return GuardExport([&] { return CreateView(ViewKind::Container, false, viewContainer, 0); });
}

int VXVInitCreateMap() {
    return GuardExport([] { return CreateView(ViewKind::Create, true, 0, 0); });
}

int VXVInitHDCMap(HDC viewDC, HDC automapDC) {
    return GuardExport([&] { return CreateView(ViewKind::HDC, true, viewDC, automapDC); });
}

int VXVInitHWNDContainerMap(HWND viewContainer, HWND automapContainer) {
    return GuardExport(
        [&] { return CreateView(ViewKind::Container, true, viewContainer, automapContainer); });
}

HWND VXVGetHWND() {
    const DungeonView* view = CurrentView();
    return view && view->viewHost ? view->viewHost->Window() : 0;
}

HWND VXVGetHWNDMap() {
    const DungeonView* view = CurrentView();
    return view && view->automapHost ? view->automapHost->Window() : 0;
}

int VXVDone() {
    return GuardExport([] {
        // The particle definitions are let go while the view still exists, and the view before the
        // library's own release. The count returned is the one left after this call.
        if (Scene().releaseParticleDefs) Scene().releaseParticleDefs();
        Library().view.reset();
        LibraryRelease();
        return Library().initCount;
    });
}

} // extern "C"
