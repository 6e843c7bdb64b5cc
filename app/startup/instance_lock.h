#pragma once

// The instance lock: one running program per user. An exclusive flock on a
// file in the runtime folder; the kernel drops it when the process ends in
// any way, so a crash never leaves a stale lock behind.

#include "app/startup/user_folders.h"

#include <string>
#include <string_view>

namespace orvena {

inline constexpr std::string_view kInstanceMutexName = "LYGWFSC_OhesCyne_29552gfu3cs81706ys0";

// "<runtime folder>/<mutex name>.lock"; in the shared "/tmp" fallback the
// name carries the user id ("<mutex name>-<uid>.lock").
std::string InstanceLockPathIn(const TRuntimeFolder& folder, unsigned userId);
std::string InstanceLockPath();

enum class InstanceLockResult {
    Acquired,
    AlreadyExists, // another instance holds the lock
    Failed,        // no lock could be taken; the program runs as the first instance
};

class TInstanceLock {
public:
    TInstanceLock() = default;
    ~TInstanceLock() { Release(); }
    TInstanceLock(TInstanceLock&& other) noexcept;
    TInstanceLock& operator=(TInstanceLock&& other) noexcept;
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    // Creates the file if missing (mode 0600) and takes the lock without
    // waiting. A symbolic link, anything but a regular file, or a file that
    // belongs to another user is refused (Failed): in "/tmp" another user
    // could otherwise hold our lock and keep the program from starting.
    InstanceLockResult Acquire(const std::string& path);
    // Closing the descriptor releases the lock. The file stays: removing it
    // would let a starting instance lock a file that is no longer the one
    // the next instance opens.
    void Release();
    bool Held() const { return fd_ >= 0; }
    // errno of the last Failed result.
    int Error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

} // namespace orvena
