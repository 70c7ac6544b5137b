/** @file
 * Tavrin: the whole C interface.
 */
#ifndef TAVRIN_SDK_ALL_H
#define TAVRIN_SDK_ALL_H

#include "tavrin/alarm.h"
#include "tavrin/errors.h"
#include "tavrin/types.h"

#endif
