/*
 * Checks how window hosts take over a client's window or make their own, and how messages travel
 * from there. A message to an attached window goes to the host's hooks first and, if none answers
 * it, on to the client's procedure; both ends record what they get in lists that the tests read.
 * The fixture builds a form with a picture box for each test. Hosts register in WindowHosts(),
 * whose main window and the library's quit flag are shared by all tests and so are reset around
 * each one.
 */
#include "view/windows/window_host.hpp"

#include "platform/winapi/gdi.hpp"
#include "platform/winapi/message_queue.hpp"
#include "platform/winapi/window_surface.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/view/view_test_support.hpp"
#include "view/engine/library_frame.hpp"
#include "view/imaging/gdi_output.hpp"
#include "view/imaging/picture_loading.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// What the client's own procedure of its picture box saw.
std::vector<Seen>& ClientSaw() {
    // The list lives as long as the process because a window procedure has no other place to leave
    // its records; SetUp empties it for each test.
    static std::vector<Seen> seen;
    return seen;
}

LRESULT ClientBoxProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    // Recording comes before the default handling, which can send further messages to the same
    // window, so the list keeps the order of arrival.
    ClientSaw().push_back({msg, w, l});
    return DefWindowProcA(hwnd, msg, w, l);
}

LRESULT ClientFormProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    return DefWindowProcA(hwnd, msg, w, l);
}

// What the library's hooks saw; a hook answers WM_USER + 5 itself.
std::vector<Seen>& HookSaw() {
    static std::vector<Seen> seen;
    return seen;
}

// Returning true ends the handling with *result as the answer; false passes the message on. The
// answer is the number given at registration, so the result of SendMessageA tells which hook
// replied.
bool RecordingHook(UINT msg, WPARAM w, LPARAM l, LRESULT* result, std::uint32_t user) {
    HookSaw().push_back({msg, w, l});
    if (msg == WM_USER + 5) {
        *result = static_cast<LRESULT>(user);
        return true;
    }
    return false;
}

// The added 1000 tells its answers from those of RecordingHook: registered with 2 it replies 1002.
// It records nothing.
bool OtherHook(UINT msg, WPARAM, LPARAM, LRESULT* result, std::uint32_t user) {
    if (msg != WM_USER + 5) return false;
    *result = static_cast<LRESULT>(user) + 1000;
    return true;
}

bool Saw(const std::vector<Seen>& seen, UINT msg) {
    for (const Seen& s : seen)
        if (s.message == msg) return true;
    return false;
}

void Pump() {
    MSG msg;
    // PeekMessageA returns at once when the queue is empty, so the pump ends without needing
    // WM_QUIT.
    for (int i = 0; i < 5; ++i)
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
}

// Window DCs draw into the windows' backing images; the forms layer installs these
// hooks in the programs, the test installs them itself.
GdiSurface AcquireSurface(HWND hwnd) {
    // The pixels stay the property of the window layer; the view only describes them until
    // ReleaseSurface is called for the same window.
    const winapi::SurfaceView v = winapi::AcquireWindowSurface(hwnd);
    return GdiSurface{v.width, v.height, v.pixels, v.stride};
}

void ReleaseSurface(HWND hwnd, bool changed) {
    winapi::ReleaseWindowSurface(hwnd, changed);
}

void RegisterClientClass(const char* name, WNDPROC proc) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    // Each test registers the same names again. The repeated call fails and its result is ignored,
    // as the class of the first test is still there.
    RegisterClassExA(&wc);
}

// A client form holding a picture box, as the game hands the renderer its view.
class WindowHosting : public testing::Test {
  protected:
    void SetUp() override {
        ClientSaw().clear();
        HookSaw().clear();
        vxv::Library().quit = false;
        // The hooks must be in place before a test draws through a window DC, or the drawing has
        // no image to go to.
        SetWindowSurfaceHooks({&AcquireSurface, &ReleaseSurface});
        RegisterClientClass("ClientForm", &ClientFormProc);
        RegisterClientClass("ClientPictureBox", &ClientBoxProc);
        form_ =
            CreateWindowExA(0, "ClientForm", "Form", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, 0, 0, 0, nullptr);
        box_ = CreateWindowExA(0, "ClientPictureBox", "", WS_CHILD | WS_VISIBLE, 5, 5, 120, 90, form_, 0, 0,
                               nullptr);
        ASSERT_NE(form_, 0u);
        ASSERT_NE(box_, 0u);
        ShowWindow(form_, SW_SHOW);
        // Messages from creating and showing the windows are handled here, before a test attaches
        // a host.
        Pump();
    }
    void TearDown() override {
        // A test may have destroyed the form itself. Destroying it takes the picture box along, so
        // box_ needs no call of its own. Hosts are locals of the test bodies and are already gone
        // at this point.
        if (IsWindow(form_)) DestroyWindow(form_);
        Pump();
        vxv::WindowHosts().mainWindow = 0;
        SetWindowSurfaceHooks({});
    }

    HWND form_ = 0, box_ = 0;
};

TEST_F(WindowHosting, AttachedPictureBoxSendsItsResizeAndPaintToTheHooks) {
    vxv::WindowHost host;
    ASSERT_TRUE(host.AttachWindow(box_));
    EXPECT_TRUE(host.IsSubclassing());
    EXPECT_EQ(vxv::WindowHosts().mainWindow, box_);
    ASSERT_TRUE(host.AddMessageHook(&RecordingHook, 7));
    // The box was 120 x 90, so this is a real change of size. It has no border, which makes the
    // client size in WM_SIZE the same 160 x 100.
    MoveWindow(box_, 5, 5, 160, 100, TRUE);
    Pump();
    bool sized = false;
    for (const Seen& s : HookSaw())
        if (s.message == WM_SIZE && s.lParam == MAKELPARAM(160, 100)) sized = true;
    EXPECT_TRUE(sized);
    InvalidateRect(box_, nullptr, FALSE);
    UpdateWindow(box_);
    Pump();
    EXPECT_TRUE(Saw(HookSaw(), WM_PAINT));
    // Messages the hooks leave alone reach the client's own procedure.
    EXPECT_TRUE(Saw(ClientSaw(), WM_SIZE));
    EXPECT_TRUE(Saw(ClientSaw(), WM_PAINT));
    // One the hook answers does not.
    EXPECT_EQ(SendMessageA(box_, WM_USER + 5, 0, 0), 7);
    EXPECT_FALSE(Saw(ClientSaw(), WM_USER + 5));
}

TEST_F(WindowHosting, MinimizedSizeCarriesNoSize) {
    vxv::WindowHost host;
    ASSERT_TRUE(host.AttachWindow(box_));
    host.AddMessageHook(&RecordingHook, 0);
    // The message carries 50 x 60 on purpose: hook and client must both get 0 instead, so the host
    // clears the size before passing it on.
    SendMessageA(box_, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(50, 60));
    ASSERT_FALSE(HookSaw().empty());
    EXPECT_EQ(HookSaw().back().lParam, 0);
    EXPECT_EQ(ClientSaw().back().lParam, 0);
}

TEST_F(WindowHosting, ReleasingTheHostGivesTheWindowBack) {
    {
        // The inner scope ends the host while the window lives on. Its destructor must take the
        // host off the list, clear the main window and put the client's procedure back.
        vxv::WindowHost host;
        ASSERT_TRUE(host.AttachWindow(box_));
        host.AddMessageHook(&RecordingHook, 0);
    }
    EXPECT_TRUE(vxv::WindowHosts().hosts.empty());
    EXPECT_EQ(vxv::WindowHosts().mainWindow, 0u);
    SendMessageA(box_, WM_USER + 5, 0, 0);
    EXPECT_TRUE(HookSaw().empty());
    EXPECT_TRUE(Saw(ClientSaw(), WM_USER + 5));
}

TEST_F(WindowHosting, AWindowTakesOneHostAndAHostOneWindow) {
    vxv::WindowHost first, second;
    EXPECT_FALSE(first.AttachWindow(0));
    // The refused null handle leaves the host free, so this attach still works.
    ASSERT_TRUE(first.AttachWindow(box_));
    EXPECT_FALSE(second.AttachWindow(box_));
    EXPECT_FALSE(first.AttachWindow(form_));
    EXPECT_FALSE(first.Create(SW_SHOW, 10, 10, first.GetWindowStyle(), 0)); // a subclassing host
    // This host is still free after its refusal above, so here it is the handle that is turned
    // down.
    EXPECT_FALSE(second.AttachWindow(0xdead));
}

TEST_F(WindowHosting, AttachingByDeviceContext) {
    vxv::WindowHost host;
    EXPECT_FALSE(host.AttachDC(0));
    const HDC dc = GetDC(box_);
    ASSERT_NE(dc, 0u);
    EXPECT_TRUE(host.AttachDC(dc));
    // The DC goes back before the check: the host holds on to the window behind it, not to the DC.
    ReleaseDC(box_, dc);
    EXPECT_EQ(host.Window(), box_);
}

TEST_F(WindowHosting, ViewWindowInAContainerFillsItsClientArea) {
    vxv::ViewWindowHost host;
    ASSERT_TRUE(host.CreateInContainer(box_));
    EXPECT_FALSE(host.IsSubclassing());
    char name[64] = {};
    GetClassNameA(host.Window(), name, sizeof name);
    EXPECT_STREQ(name, "Vexmor Dungeon View");
    // The visible bit is masked out because showing the window sets it; IsShown covers that below.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(host.Window(), GWL_STYLE)) & ~WS_VISIBLE, 0x46000000u);
    EXPECT_EQ(host.GetParentWindow(), box_);
    RECT client, container;
    GetClientRect(host.Window(), &client);
    GetClientRect(box_, &container);
    EXPECT_EQ(client.right, container.right);
    EXPECT_EQ(client.bottom, container.bottom);
    EXPECT_TRUE(host.IsShown());
    // Asking again creates nothing.
    const HWND made = host.Window();
    // A host that made its own window answers true and ignores the 10 x 10, whereas a subclassing
    // host refuses the same call.
    EXPECT_TRUE(host.Create(SW_SHOW, 10, 10, host.GetWindowStyle(), 0));
    EXPECT_EQ(host.Window(), made);
    // A second host of the kind finds the class registered.
    vxv::ViewWindowHost other;
    EXPECT_TRUE(other.CreateInContainer(box_));
}

TEST_F(WindowHosting, NoContainerGivesATopLevelWindowOf640By480) {
    vxv::WindowHost host;
    EXPECT_TRUE(host.IsShown()); // no window yet
    ASSERT_TRUE(host.CreateInContainer(0));
    RECT client;
    GetClientRect(host.Window(), &client);
    // The 640 x 480 are those of the client area; the window itself is larger by its frame.
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    EXPECT_EQ(host.GetParentWindow(), 0u);
    const vxv::Pair2i frame = host.GetFrameSize();
    EXPECT_GT(frame.x, 0);
    EXPECT_GT(frame.y, 0);
    char name[128] = {};
    GetClassNameA(host.Window(), name, sizeof name);
    EXPECT_NE(std::string(name).find("WindowClass"), std::string::npos);
}

TEST_F(WindowHosting, DestroyingTheMainWindowFromOutsideSetsQuitOnce) {
    vxv::ViewWindowHost host;
    ASSERT_TRUE(host.CreateInContainer(box_));
    EXPECT_EQ(vxv::WindowHosts().mainWindow, host.Window());
    // The host's window is a child of box_, itself a child of the form, so it is destroyed along
    // with them while the host object still exists. The host has to notice this from its messages
    // and forget the handle.
    DestroyWindow(form_); // the client closes its form
    Pump();
    EXPECT_TRUE(vxv::Library().quit);
    EXPECT_EQ(vxv::WindowHosts().mainWindow, 0u);
    EXPECT_EQ(host.Window(), 0u);
    EXPECT_TRUE(vxv::WindowHosts().hosts.empty());
    // The next window made becomes the main window.
    vxv::WindowHost next;
    // Even a hidden window takes the free place of the main window.
    ASSERT_TRUE(next.CreateTopLevel(SW_HIDE, {50, 40}));
    EXPECT_EQ(vxv::WindowHosts().mainWindow, next.Window());
}

TEST_F(WindowHosting, HooksAddedLastAreAskedFirst) {
    vxv::WindowHost host;
    ASSERT_TRUE(host.AttachWindow(box_));
    EXPECT_FALSE(host.AddMessageHook(nullptr, 1));
    ASSERT_TRUE(host.AddMessageHook(&RecordingHook, 1));
    ASSERT_TRUE(host.AddMessageHook(&OtherHook, 2));
    // Both hooks would answer; the later one is asked first, giving 2 + 1000.
    EXPECT_EQ(SendMessageA(box_, WM_USER + 5, 0, 0), 1002);
    ASSERT_TRUE(host.AddMessageHook(&RecordingHook, 1)); // present: moves to the front
    EXPECT_EQ(host.Hooks().size(), 2u);
    EXPECT_EQ(SendMessageA(box_, WM_USER + 5, 0, 0), 1);
    EXPECT_TRUE(host.RemoveMessageHook(&RecordingHook, 1));
    EXPECT_FALSE(host.RemoveMessageHook(&RecordingHook, 1));
    // A hook is identified by function and number together, so 3 doesn't match the entry added
    // with 2, which goes on answering 1002.
    EXPECT_FALSE(host.RemoveMessageHook(&OtherHook, 3));
    EXPECT_EQ(SendMessageA(box_, WM_USER + 5, 0, 0), 1002);
}

TEST_F(WindowHosting, MinimizedOrHiddenParentsHideTheHost) {
    vxv::WindowHost host;
    ASSERT_TRUE(host.AttachWindow(box_));
    EXPECT_TRUE(host.IsShown());
    // Only the form is hidden; the box keeps its own visible style, so the host has to look at the
    // parents too.
    ShowWindow(form_, SW_HIDE);
    EXPECT_FALSE(host.IsShown());
    ShowWindow(form_, SW_SHOW);
    EXPECT_TRUE(host.IsShown());
}

TEST_F(WindowHosting, TextureStretchedOverTheWholeClientArea) {
    vxtest::TempDir dir;
    vxv::ClearImageFileKinds();
    vxv::RegisterStandardPictureKinds();
    // A 1 x 1 texture file of one colour fills the whole box.
    vxvtest::ByteBuilder texture;
    // The pixel is stored low byte first as cc 66 33 ff, and the checks below expect cc as red, so
    // red comes first in the file.
    texture.Text(std::string("VXTv1.0", 8)).U32(1).U32(1).U32(1).U32(0x1220).Zeros(16).U32(0xff3366cc);
    vxvtest::WriteFileBytes(dir / "Stone.vxt", texture);
    vxv::ResourceState& r = vxv::Resources();
    r.textureFolders = vxv::MakeRef<vxv::FolderChain>();
    r.textureFolders->Append(vxv::OpenResourceFolder(dir.path().string()));
    // Whatever number is asked for leads to Stone, so the 4 passed below has no meaning of its
    // own.
    vxv::SetTexturePictureLookup([](std::int32_t, std::string& name) {
        name = "Stone";
        return vxv::TexturePicture::Named;
    });
    const HDC dc = GetDC(box_);
    EXPECT_EQ(VXVRenderTexture(dc, 4), 1);
    RECT client;
    GetClientRect(box_, &client);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0xcc, 0x66, 0x33));
    // The right and bottom edges are exclusive, hence the - 1. The far corner shows that the
    // single pixel was stretched and not just copied.
    EXPECT_EQ(GetPixel(dc, client.right - 1, client.bottom - 1), RGB(0xcc, 0x66, 0x33));
    ReleaseDC(box_, dc);
    // Lookup, folders and picture kinds are global and would reach later tests. The folders are
    // dropped while the temporary directory still exists.
    vxv::SetTexturePictureLookup(nullptr);
    r.textureFolders.reset();
    vxv::ClearImageFileKinds();
}

TEST_F(WindowHosting, ScreenShotOfAWindowHasPaddedRows) {
    MoveWindow(box_, 0, 0, 101, 7, TRUE);
    Pump();
    vxtest::TempDir dir;
    const HDC dc = GetDC(box_);
    const std::string path = (dir / "mss00000.bmp").string();
    ASSERT_TRUE(vxv::WriteScreenShotBmp(dc, path.c_str()));
    ReleaseDC(box_, dc);
    const vxvtest::Bytes file = vxvtest::ReadFileBytes(path);
    // A row of 101 pixels takes 303 bytes at 3 each and is padded to a multiple of 4, so 304. With
    // 7 rows and 54 bytes of headers the file has 2182 bytes.
    EXPECT_EQ(file.size(), 54u + 304 * 7);
    // Width and height start at offsets 18 and 22, low byte first; both are below 256, so one byte
    // is enough to compare.
    EXPECT_EQ(file[18], 101);
    EXPECT_EQ(file[22], 7);
}

} // namespace
