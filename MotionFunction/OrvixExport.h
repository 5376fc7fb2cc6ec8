#pragma once

/// @file
/// What the Orvix library exports: the facade and the interfaces the host drives through it. The
/// library builds with hidden visibility, so everything else (the configuration store, the axis
/// base, the back-ends) stays inside. ORVIX_BUILDING_LIBRARY is set while the library's own parts
/// compile.

/// @def ORVIX_API
/// Marks a class as part of the library's interface: exported while the library builds,
/// imported by a host on Windows; default visibility elsewhere.
#if defined(_WIN32)
#if defined(ORVIX_BUILDING_LIBRARY)
#define ORVIX_API __declspec(dllexport)
#else
#define ORVIX_API __declspec(dllimport)
#endif
#else
#define ORVIX_API __attribute__((visibility("default")))
#endif
