// The records of a recording search, as the search clients fill them and the find handles hand them out.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "base/find_list.h"

/** One recording or event span found by a search. */
class CRecordParam {
public:
    std::int64_t m_tBeginTime = 0; ///< seconds since 1970 UTC; 0 when the device gave none
    std::int64_t m_tEndTime = 0;
    std::string m_strRecordingToken;
    std::list<std::int32_t> m_lstRecordType; ///< codes of gaRecordType; only the plus searches fill it
};

/** The recordings behind a recording find handle, in search order. */
using CRecordQryList = CQueryList<CRecordParam>;

/** One record type of a smart search, by name. */
class ConvifRecordType {
public:
    std::string m_strName;
};

/** What a plus search by several record types or by motion asks for. */
class COnvifFindSmartCond {
public:
    std::string m_strRelation; ///< "And" or "Or"
    std::int64_t m_tBeginTime = 0;
    std::int64_t m_tEndTime = 0;
    /** The motion grid; all three 0 when none is sent. */
    std::int32_t m_iColumns = 0;
    std::int32_t m_iRows = 0;
    std::int32_t m_iSensitivity = 0;
    /** Columns times rows bytes, row by row, 1 for a selected cell; at most 396. Null when no grid is sent. */
    const std::uint8_t* m_pbyGrid = nullptr;
    std::list<ConvifRecordType> m_lstRecordType;
};

/** One row of the record-type table. */
struct tagRecordType {
    std::int32_t iCode;
    char szName[32];
};

/** The record types, row number = code - 1. */
inline constexpr tagRecordType gaRecordType[] = {
    {1, "Normal"},      {2, "Motion"},       {3, "DigitalInput"}, {4, "Manual"},
    {5, "SignalLoss"},  {6, "AudioDetect"},  {7, "FaceDetect"},   {8, "LineDetect"},
    {9, "FieldDetect"}, {10, "FocusDetect"}, {11, "SceneChange"}, {12, "SmartTracking"},
};

/** The name of a record type code, or null for a code outside the table. */
const char* recordTypeName(std::int32_t iCode);
/** The code of a record type name (exact, case-sensitive), or 0 for a name outside the table. */
std::int32_t recordTypeCode(const std::string& strName);
