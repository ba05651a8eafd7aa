// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether this test, and the programs built beside it, run under AddressSanitizer: there its
// timing, and its own handler for a crash, are the sanitizer's.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif
