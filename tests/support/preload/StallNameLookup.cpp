// Preloaded into a program under test: every name lookup of a host in the reserved
// ".test" domain waits kStallSeconds and then fails as a lookup fails when the name
// servers take the query and never answer. Other names and numeric addresses go to the
// C library as usual, so the program's display and files are unaffected. Each stalled
// lookup, as it begins, appends a line to the file named by STALLED_LOOKUPS_FILE when set,
// so a test knows the program is waiting for its name servers now.

#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// About what the C library waits with its default resolver settings and two name servers
// that never answer.
constexpr unsigned kStallSeconds = 20;
constexpr const char* kStalledDomain = ".test";

bool IsStalled(const char* node) {
    if (!node)
        return false;
    const size_t length = std::strlen(node);
    const size_t suffix = std::strlen(kStalledDomain);
    return length > suffix && std::strcmp(node + length - suffix, kStalledDomain) == 0;
}

void TellStallBegins() {
    const char* path = std::getenv("STALLED_LOOKUPS_FILE");
    if (!path)
        return;
    const int file = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (file < 0)
        return;
    [[maybe_unused]] const ssize_t written = write(file, "stalled\n", 8);
    close(file);
}

using GetAddrInfo = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

} // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** result) {
    if (IsStalled(node)) {
        TellStallBegins();
        // sleep() returns early when a signal is handled on this thread: sleep on.
        for (unsigned left = kStallSeconds; left > 0;)
            left = sleep(left);
        return EAI_AGAIN;
    }
    static const auto next = reinterpret_cast<GetAddrInfo>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return next(node, service, hints, result);
}
