#include "RestrictedFolders.h"

#include <QFile>

#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace numivex::testing {

namespace {

// Mounts made by the tests stay inside the test process: a mount namespace of its own, with nothing
// propagating back to the machine. Made once; false when the process may not mount.
bool privateMounts() {
    static const bool made = [] {
        if (::unshare(CLONE_NEWNS) != 0)
            return false;
        return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    return made;
}

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder(QString folder) : folder_(std::move(folder)) {
    if (::geteuid() != 0) {
        if (::chmod(native(folder_).constData(), 0500) == 0)
            how_ = How::Permissions;
        return;
    }
    if (!privateMounts())
        return;
    const QByteArray path = native(folder_);
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0)
        return;
    if (::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        ::umount2(path.constData(), MNT_DETACH);
        return;
    }
    how_ = How::Mount;
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (how_ == How::Permissions)
        ::chmod(native(folder_).constData(), 0700);
    else if (how_ == How::Mount)
        ::umount2(native(folder_).constData(), MNT_DETACH);
}

SmallDisk::SmallDisk(QString folder, qint64 bytes) : folder_(std::move(folder)) {
    if (!privateMounts())
        return;
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    mounted_ = ::mount("tmpfs", native(folder_).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                       options.constData()) == 0;
}

void SmallDisk::fillUp() const {
    QFile filler(folder_ + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly))
        return;
    const QByteArray block(512, 'f');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
}

SmallDisk::~SmallDisk() {
    if (mounted_)
        ::umount2(native(folder_).constData(), MNT_DETACH);
}

FileSizeLimit::FileSizeLimit(qint64 bytes) {
    // Past the limit the system sends SIGXFSZ, which would end the process; ignored, the write fails instead.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    previous_ = limit.rlim_cur;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(previous_);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler_);
}

} // namespace numivex::testing
