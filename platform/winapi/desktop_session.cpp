/*
 * Answers questions about the display through environment variables and Qt, and keeps a single
 * instance lock for the process.
 */
#include "platform/winapi/desktop_session.hpp"

#include "platform/winapi/qt_windows.hpp"

#include <QDir>
#include <QGuiApplication>
#include <QLockFile>
#include <QScreen>
#include <QStandardPaths>

#include <cstdlib>
#include <memory>

namespace winapi {
namespace {

// A non-null pointer means the lock is held; being static, it keeps the lock until release or
// normal exit.
std::unique_ptr<QLockFile>& HeldLock() {
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

} // namespace

bool HasDisplay() {
    return Named("QT_QPA_PLATFORM") || Named("DISPLAY") || Named("WAYLAND_DISPLAY");
}

bool DrawOffscreenWithoutDisplay() {
    if (HasDisplay()) return false;
    // Overwriting matters because HasDisplay treats an empty QT_QPA_PLATFORM as unset. Qt reads
    // the variable when the application object is built.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return true;
}

ScreenFacts PrimaryScreenFacts() {
    EnsureGuiApplication();
    ScreenFacts facts;
    // Without a screen the defaults of ScreenFacts stand.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        facts.bitsPerPixel = screen->depth();
        facts.width = screen->geometry().width();
        facts.height = screen->geometry().height();
        facts.dotsPerInch = static_cast<int>(screen->logicalDotsPerInchX() + 0.5);
    }
    return facts;
}

std::string InstanceLockPath(const std::string& name) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return QDir(folder).filePath(QString::fromStdString(name) + ".lock").toStdString();
}

bool TakeInstanceLock(const std::string& name) {
    auto& held = HeldLock();
    // One lock per process: while it is held, the name passed is not looked at.
    if (held) return true;
    auto lock = std::make_unique<QLockFile>(QString::fromStdString(InstanceLockPath(name)));
    // Only a live holder counts: a lock whose process is gone is stale at once.
    lock->setStaleLockTime(0);
    // Zero means no waiting; a failure leaves held empty, so a later call can try again.
    if (!lock->tryLock(0)) return false;
    held = std::move(lock);
    return true;
}

void ReleaseInstanceLock() {
    HeldLock().reset();
}

} // namespace winapi
