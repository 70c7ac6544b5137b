/** @file
 * The macros that all of Tavrin's headers share.
 */
#ifndef TAVRIN_TYPES_H
#define TAVRIN_TYPES_H

#include <stddef.h>
#include <stdint.h>

/** What a function returns when it succeeds. */
#define TAVRIN_TRUE 1
/** What a function returns when it fails; TAVRIN_GetLastError() then tells why. */
#define TAVRIN_FALSE 0

/** @cond */
#define TAVRIN_API __attribute__((visibility("default")))

#ifdef __cplusplus
#define TAVRIN_BEGIN_DECLS extern "C" {
#define TAVRIN_END_DECLS }
#else
#define TAVRIN_BEGIN_DECLS
#define TAVRIN_END_DECLS
#endif

/* Stops the build where a record would not have the layout that the library was built with. */
#if defined(__cplusplus) && __cplusplus >= 201103L
#define TAVRIN_ASSERT_SIZE(type, size) static_assert(sizeof(type) == (size), #type " must be " #size " bytes")
#else
#define TAVRIN_ASSERT_SIZE(type, size) typedef char TAVRIN_SizeOf_##type[sizeof(type) == (size) ? 1 : -1]
#endif
/** @endcond */

#endif
