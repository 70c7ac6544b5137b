/** @file
 * Tavrin: the whole C interface.
 */
#ifndef TAVRIN_SDK_ALL_H
#define TAVRIN_SDK_ALL_H

#include "tavrin/alarm.h"
#include "tavrin/alarm_io.h"
#include "tavrin/audio.h"
#include "tavrin/capability.h"
#include "tavrin/config.h"
#include "tavrin/device_info.h"
#include "tavrin/device_time.h"
#include "tavrin/disk.h"
#include "tavrin/errors.h"
#include "tavrin/find.h"
#include "tavrin/imaging.h"
#include "tavrin/live.h"
#include "tavrin/local_file.h"
#include "tavrin/location.h"
#include "tavrin/login.h"
#include "tavrin/logs.h"
#include "tavrin/maintenance.h"
#include "tavrin/network.h"
#include "tavrin/osd.h"
#include "tavrin/ptz.h"
#include "tavrin/record.h"
#include "tavrin/schedule.h"
#include "tavrin/sdk.h"
#include "tavrin/smart.h"
#include "tavrin/snapshot.h"
#include "tavrin/statistics.h"
#include "tavrin/storage.h"
#include "tavrin/traffic.h"
#include "tavrin/types.h"
#include "tavrin/users.h"
#include "tavrin/video.h"
#include "tavrin/xw.h"

#endif
