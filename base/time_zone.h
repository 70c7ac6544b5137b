// The public time-zone indices 0 to 39, with their offsets from UTC and the POSIX texts that devices speak.
#pragma once

/** One zone: its public index, minutes to add to local time to get UTC (east is negative) and its POSIX text. */
struct tagOstrelTimeZone {
    int iIndex;
    int iOffset;
    const char* pszText;
};

constexpr int kTimeZoneCount = 40;

/**
 * All zones from west to east. The first 16 rows (offset 0 or more) and the other 24 (negative offset) are the two
 * halves in which a device's offset is looked up. Indices 0 to 33 run with the offset; 34 to 39 are the half-hour and
 * three-quarter-hour zones added later.
 */
extern const tagOstrelTimeZone gaOstrelConvertTimeZone[kTimeZoneCount];

/** The number of rows with an offset of 0 or more, which come first. */
constexpr int kWestTimeZoneCount = 16;
