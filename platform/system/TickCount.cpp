#include "platform/system/TickCount.h"

#include <ctime>

namespace platform {

std::uint32_t GetTickCount() {
    // CLOCK_BOOTTIME keeps counting while the machine is suspended, like the tick it stands for.
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                    static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

} // namespace platform
