// The result lists that the HYLA list operations fill: one class per kind of record, records in reply order.
#pragma once

#include <list>

#include "tavrin/device_info.h"

/** The records of one result, oldest first. */
template <class Record>
class CHylaResultList {
public:
    using RecordType = Record;

    void push(const Record& stRecord) { m_lstRecords.push_back(stRecord); }
    const std::list<Record>& records() const { return m_lstRecords; }

private:
    std::list<Record> m_lstRecords;
};

// A kind of list is named by its record.
using CSDKInfoList = CHylaResultList<tagTAVRINSDKInfo>;
using CDevChlInfoQryList = CHylaResultList<tagTAVRINChlDeviceInfo>;
using CDevChlDetailQryList = CHylaResultList<tagTAVRINVideoChlDetailInfo>;
using CDevChlDetailQryListEx = CHylaResultList<tagTAVRINVideoChlDetailInfoEx>;
