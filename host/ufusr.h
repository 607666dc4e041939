/*
** The two entry points a user-function module exports, and their types as
** the host resolves them by name.
*/
#ifndef QUORNE_HOST_UFUSR_H
#define QUORNE_HOST_UFUSR_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define UF_USER_EXPORT __declspec(dllexport)
#else
#define UF_USER_EXPORT __attribute__((visibility("default")))
#endif

UF_USER_EXPORT void ufusr(char *param, int *retcod, int param_len);
UF_USER_EXPORT int ufusr_ask_unload(void);

typedef void (*ufusr_fn_t)(char *param, int *retcod, int param_len);
typedef int (*ufusr_ask_unload_fn_t)(void);

#ifdef __cplusplus
}
#endif

#endif
