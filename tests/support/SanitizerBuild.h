// SanitizerBuild.h - which sanitizer instruments this build, for tests that
// scale their work down where every memory access costs many times more.
//
// Compile-time constants only; any thread.
#pragma once

namespace sanitizer_build {

#if defined(__SANITIZE_THREAD__)
#define OSKAVAL_TEST_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define OSKAVAL_TEST_TSAN 1
#endif
#endif

#if defined(__SANITIZE_ADDRESS__)
#define OSKAVAL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSKAVAL_TEST_ASAN 1
#endif
#endif

#ifdef OSKAVAL_TEST_TSAN
constexpr bool kThread = true;
#else
constexpr bool kThread = false;
#endif

#ifdef OSKAVAL_TEST_ASAN
constexpr bool kAddress = true;
#else
constexpr bool kAddress = false;
#endif

// Returns `plain` in an uninstrumented build, a tenth of it under
// ThreadSanitizer and a third under AddressSanitizer (at least 1).
constexpr int scaled(int plain)
{
    const int n = kThread ? plain / 10 : kAddress ? plain / 3 : plain;
    return n > 0 ? n : 1;
}

}  // namespace sanitizer_build
