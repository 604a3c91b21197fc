#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <functional>

// The process's address space now, in bytes.
inline std::size_t AddressSpaceBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Caps the address space at what it is now plus `headroom`, runs `work` and exits with 0 when
// it returned true, 1 when not. For the child of a death test (EXPECT_EXIT): an allocation
// larger than the headroom fails there instead of taking the machine's memory.
//
// AddressSanitizer cannot live under such a cap: its allocator holds freed memory back and
// reserves in large pieces, runs out, and its report then deadlocks with the threads the image
// libraries leave behind. There `work` runs uncapped and only its result is checked; the normal
// build checks the memory.
[[noreturn]] inline void ExitWithinMemory(std::size_t headroom, const std::function<bool()>& work) {
#ifndef __SANITIZE_ADDRESS__
    const rlim_t cap = AddressSpaceBytes() + headroom;
    const rlimit limit{cap, cap};
    setrlimit(RLIMIT_AS, &limit);
#else
    (void)headroom;
#endif
    std::exit(work() ? 0 : 1);
}
