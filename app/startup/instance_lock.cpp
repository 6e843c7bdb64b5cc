/*
 * Builds the lock file's path and keeps the locked descriptor; moves hand the descriptor over so
 * only one object ever closes it.
 */
#include "app/startup/instance_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace orvena {

std::string InstanceLockPathIn(const TRuntimeFolder& folder, unsigned userId) {
    std::string path = folder.path + "/" + std::string(kInstanceMutexName);
    // Example: in "/tmp" for user 1000 the file is "/tmp/<mutex name>-1000.lock", so users sharing
    // that folder do not collide.
    if (!folder.privateToUser)
        path += "-" + std::to_string(userId);
    return path + ".lock";
}

std::string InstanceLockPath() {
    return InstanceLockPathIn(RuntimeFolder(), static_cast<unsigned>(::geteuid()));
}

TInstanceLock::TInstanceLock(TInstanceLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(other.error_) {}

// Release comes first, so a lock this object already holds is dropped rather than leaked when
// another is moved in.
TInstanceLock& TInstanceLock::operator=(TInstanceLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        error_ = other.error_;
    }
    return *this;
}

// Only system calls between open and close: a test takes the lock in a
// forked child of a threaded process, where allocating could deadlock.
InstanceLockResult TInstanceLock::Acquire(const std::string& path) {
    // A second Acquire on the same object drops its earlier lock first.
    Release();
    // O_NONBLOCK: a FIFO planted under the lock's name must not hang the start.
    const int fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        error_ = errno;
        return InstanceLockResult::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error_ = errno;
        ::close(fd);
        return InstanceLockResult::Failed;
    }
    // fstat on the open descriptor checks the very file that will be locked, not one swapped in
    // under the name afterwards.
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        error_ = EPERM;
        ::close(fd);
        return InstanceLockResult::Failed;
    }
    int result = 0;
    // flock may be interrupted by a signal; EINTR retries, and any other error leaves the loop.
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // errno is saved before close, which may overwrite it.
        const int lockError = errno;
        ::close(fd);
        if (lockError == EWOULDBLOCK)
            return InstanceLockResult::AlreadyExists;
        error_ = lockError;
        return InstanceLockResult::Failed;
    }
    fd_ = fd;
    error_ = 0;
    return InstanceLockResult::Acquired;
}

void TInstanceLock::Release() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace orvena
