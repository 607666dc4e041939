// Export markers of the simulated host. SIM_API marks the C++ functions
// that libufun exports to libugopenint, the runner and the tests;
// SIM_HOST marks the definitions of the host's own C operations in
// whichever of the two libraries serves them.
#ifndef QUORNE_SIM_SIM_API_H
#define QUORNE_SIM_SIM_API_H

#if defined(_WIN32)
#if defined(SIM_BUILDING_UFUN)
#define SIM_API __declspec(dllexport)
#else
#define SIM_API __declspec(dllimport)
#endif
#define SIM_HOST __declspec(dllexport)
#else
#define SIM_API __attribute__((visibility("default")))
#define SIM_HOST __attribute__((visibility("default")))
#endif

#endif
