// The result lists behind find handles: one class per kind of record, all destroyed through their common base.
#pragma once

#include <cstddef>
#include <list>

/** The base of every find list. The kind of a list is its class, told apart with a run-time type test. */
class CBaseQuery {
public:
    CBaseQuery() = default;
    virtual ~CBaseQuery() = default;
    CBaseQuery(const CBaseQuery&) = delete;
    CBaseQuery& operator=(const CBaseQuery&) = delete;
};

/**
 * The records of one result, oldest first, held by value. A kind of list is named by its record
 * (`using CAlarmInputQryList = CQueryList<tagTAVRINAlarmInputInfo>;`), so two kinds never share a record type.
 */
template <class Record>
class CQueryList : public CBaseQuery {
public:
    using RecordType = Record;

    void push(const Record& stRecord) { m_lstRecords.push_back(stRecord); }
    /** A new zero-filled record at the back, to be filled in place: some records are too large for a stack. */
    Record& add()
    {
        m_lstRecords.emplace_back();
        return m_lstRecords.back();
    }
    /** Hands the oldest record to `fnTake` and removes it; false when none is left. */
    template <class Take>
    bool popInto(Take&& fnTake)
    {
        if (m_lstRecords.empty())
            return false;
        fnTake(m_lstRecords.front());
        m_lstRecords.pop_front();
        return true;
    }
    /** Moves the oldest record into `stRecord`; false when none is left. */
    bool pop(Record& stRecord)
    {
        if (m_lstRecords.empty())
            return false;
        stRecord = m_lstRecords.front();
        m_lstRecords.pop_front();
        return true;
    }
    std::size_t size() const { return m_lstRecords.size(); }
    bool empty() const { return m_lstRecords.empty(); }
    const std::list<Record>& records() const { return m_lstRecords; }
    /** The records to be completed in place by the one that filled the list, before it is handed out. */
    std::list<Record>& records() { return m_lstRecords; }

private:
    std::list<Record> m_lstRecords;
};
