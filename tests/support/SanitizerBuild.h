#pragma once

// What a build with AddressSanitizer or ThreadSanitizer changes for the tests, and why a row
// that depends on it skips there.
namespace SanitizerBuild {

// Whether the growth of a process's peak memory tells what its decoders took: not where the
// sanitizer's allocator pads every block and keeps those freed in quarantine.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPeakTellsTheDecoders = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kPeakTellsTheDecoders = false;
#else
constexpr bool kPeakTellsTheDecoders = true;
#endif
#else
constexpr bool kPeakTellsTheDecoders = true;
#endif

// Whether this is a ThreadSanitizer build.
#if defined(__SANITIZE_THREAD__)
constexpr bool kThreads = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kThreads = true;
#else
constexpr bool kThreads = false;
#endif
#else
constexpr bool kThreads = false;
#endif

inline const char *const kAllocator =
        "A sanitizer build's allocator pads every block and keeps those freed in quarantine: the "
        "peak memory does not tell what the decoders took";

// Why a row cannot run in a build whose helpers have no address-space limit
// (HelperProcess::LimitsAddressSpace).
inline const char *const kNoAddressLimit =
        "A sanitizer build runs the helpers and vx_readpicture without their address-space "
        "limit (the sanitizer reserves its own address space), which this row needs";

// Why a row whose forked copy of the test starts threads cannot run under ThreadSanitizer.
inline const char *const kThreadsAfterFork =
        "ThreadSanitizer cannot follow a forked copy of a process of several threads that starts "
        "threads of its own (it ends it with its own exit status), which this row needs";

} // namespace SanitizerBuild
