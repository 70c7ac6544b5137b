// The find lists of a video-wall controller, one kind per record.
#pragma once

#include "base/find_list.h"
#include "tavrin/dmc.h"

using CDMCSenceWndInfoQryList = CQueryList<tagTAVRINSenceWndInfo>;
using CDMCSenceWndSrvQryList = CQueryList<tagTAVRINDMCWndResInfo>;
using CDMCVideoInInfoQryList = CQueryList<tagTAVRINDMCVideoInInfo>;
using CDMCVideoOutInfoQryList = CQueryList<tagTAVRINDMCVideoOutInfo>;
