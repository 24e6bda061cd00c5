#include "platform/system/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <thread>

namespace platform {
namespace {
// A save of the program's files takes milliseconds; a waiting copy asks this often.
constexpr std::chrono::milliseconds kRetryEvery{10};

// False only while another open file holds a lock that conflicts.
bool TryLock(int fd, TFileLockKind kind) {
    struct flock lock {};
    lock.l_type = kind == TFileLockKind::Shared ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0; // to the end, however far the file grows
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
            return true;
        if (errno != EINTR)
            break;
    }
    // Any other error: the file system takes no locks, so there is nothing to wait for.
    return errno != EAGAIN && errno != EACCES;
}
} // namespace

bool WaitForFileLock(int fd, TFileLockKind kind, std::chrono::milliseconds most) {
    const auto deadline = std::chrono::steady_clock::now() + most;
    for (;;) {
        if (TryLock(fd, kind))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kRetryEvery);
    }
}

} // namespace platform
