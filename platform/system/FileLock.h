#pragma once
// Locks on an open file that keep two copies of the program from saving, or one from reading
// while another saves, the same file at once. They belong to the open file itself, not to
// the process: a second open in the same process is kept out as well, and a process that is
// killed lets go of them with its files.

#include <chrono>

namespace platform {

enum class TFileLockKind {
    Shared,    // for reading: any number at once, none while a save holds its lock
    Exclusive, // for saving: only one, and no reader
};

// Takes the lock on the whole file behind fd (its growth included), waiting at most
// `most` while another open file holds a lock that conflicts; it is let go when fd is
// closed. False only when that other lock was held all that time. A file system that
// takes no locks (some network and FUSE ones) has nothing to wait for: true.
bool WaitForFileLock(int fd, TFileLockKind kind, std::chrono::milliseconds most);

} // namespace platform
