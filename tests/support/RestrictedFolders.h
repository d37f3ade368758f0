#pragma once

#include <QString>

namespace numivex::testing {

// A folder that really refuses writes while this lives. As an ordinary user its permissions do it; as root,
// whom permissions do not stop, it is mounted read-only in a mount namespace private to the test process.
// Where neither can be done, isReadOnly() is false and the test should skip.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(QString folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool isReadOnly() const { return how_ != How::Not; }

private:
    enum class How { Not, Permissions, Mount };
    QString folder_;
    How how_ = How::Not;
};

// A small file system of its own (tmpfs) on a folder while this lives, private to the test process, so that
// writes into it fail the way they do on a full disk. Needs the right to mount; isMounted() says whether it
// could be made.
class SmallDisk {
public:
    SmallDisk(QString folder, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return mounted_; }

    // Takes up what room is left with a file of its own, so that the next write finds the disk full.
    void fillUp() const;

private:
    QString folder_;
    bool mounted_ = false;
};

// While this lives, no file this process writes may grow past `bytes`: a write beyond fails as it would
// on a full disk. Works for every user, wherever mounting is not allowed.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long long previous_ = 0;
    void (*previousHandler_)(int) = nullptr;
};

} // namespace numivex::testing
