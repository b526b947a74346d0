/*
 * Carries SIGTERM from the signal handler into the toolkit's loop through a pipe. NoteTermination
 * fills the write end, a notifier on the read end empties it, and the stored handler then runs as
 * ordinary code. Pipe, notifier and handler are process-wide and reused when the handler is
 * replaced.
 */
#include "platform/winapi/termination_signal.hpp"

#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/qt_windows.hpp"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace winapi {
namespace {

int wakePipe[2] = {-1, -1};

// Write may change errno, which the interrupted code could be about to read, so it is put back.
extern "C" void NoteTermination(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request: dropping this byte loses nothing.
    [[maybe_unused]] const auto written = ::write(wakePipe[1], &byte, 1);
    errno = saved;
}

// Never destroyed at the program's end: the toolkit may be gone by then.
struct Watch {
    QSocketNotifier* notifier = nullptr;
    std::function<void()> handler;
};
Watch& TheWatch() {
    static Watch& watch = *new Watch;
    return watch;
}

void MakePipe() {
    if (wakePipe[0] >= 0) return;
    // Non-blocking at both ends: the signal handler cannot hang on a full pipe, and the draining
    // read stops when it is empty.
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        vb::Raise(vb::ErrDeviceIo, "No pipe for the termination signal");
}

} // namespace

void OnTerminationRequest(std::function<void()> handler) {
    Watch& watch = TheWatch();
    if (!handler) {
        std::signal(SIGTERM, SIG_DFL);
        delete watch.notifier;
        watch.notifier = nullptr;
        watch.handler = nullptr;
        return;
    }
    EnsureGuiApplication();
    MakePipe();
    watch.handler = std::move(handler);
    if (!watch.notifier) {
        watch.notifier = new QSocketNotifier(wakePipe[0], QSocketNotifier::Read);
        QObject::connect(watch.notifier, &QSocketNotifier::activated, [] {
            char bytes[16];
            // Requests that piled up are drained together and give one call.
            while (::read(wakePipe[0], bytes, sizeof bytes) > 0) {
            }
            if (TheWatch().handler) TheWatch().handler();
        });
    }
    struct sigaction action {};
    action.sa_handler = NoteTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, nullptr) != 0)
        vb::Raise(vb::ErrDeviceIo, "The termination signal cannot be followed");
}

} // namespace winapi
