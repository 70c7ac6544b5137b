/** @file
 * Find handles: how a result of many records is handed over.
 *
 * A function named Find... has the device send the whole result at once and returns a find handle, or NULL on
 * failure. Each call of the matching FindNext... copies the oldest record left into the application's record and
 * removes it; at the end it returns #TAVRIN_FALSE with #TAVRIN_E_NO_RESULT, and goes on doing so. The matching
 * FindClose... frees the list. FindNext... and FindClose... never talk to the device.
 *
 * A find handle belongs to the device whose Find... made it and is freed with it at logout or TAVRIN_Cleanup():
 * FindNext... then fails with #TAVRIN_E_FIND_HANDLE_NOT_FOUND, as it does after FindClose...: no find handle is
 * given twice, so a closed one never reaches a list opened after it. A handle of one kind of list given to another
 * kind's FindNext... fails the same way and leaves the list as it was. FindClose... of a handle that is already
 * closed returns #TAVRIN_TRUE. Each function's own documentation gives the codes in which its family differs.
 *
 * Different handles may be used from different threads at once; one handle may be shared too, each record then
 * reaches exactly one caller.
 */
#ifndef TAVRIN_FIND_H
#define TAVRIN_FIND_H

#include "tavrin/types.h"

#endif
