// Read-write lock, mutex and their scoped guards: thin layers over POSIX threads that return codes, never throw.
#pragma once

#include <pthread.h>

/** Any number of readers or one writer. Neither recursive for writers nor upgradable. */
class CRWLock {
public:
    CRWLock() noexcept { InitRWLock(); }
    ~CRWLock() { DestroyRWLock(); }
    CRWLock(const CRWLock&) = delete;
    CRWLock& operator=(const CRWLock&) = delete;

    /** Each waits as long as needed and reports whether the platform call succeeded. */
    bool AcquireReadLock() noexcept { return pthread_rwlock_rdlock(&m_oLock) == 0; }
    bool ReleaseReadLock() noexcept { return pthread_rwlock_unlock(&m_oLock) == 0; }
    bool AcquireWriteLock() noexcept { return pthread_rwlock_wrlock(&m_oLock) == 0; }
    bool ReleaseWriteLock() noexcept { return pthread_rwlock_unlock(&m_oLock) == 0; }

    /** Kept for callers written against the older interface; waits for nothing. */
    bool MyWaitForSingleObject(void* /*pvObject*/) noexcept { return true; }

private:
    void InitRWLock() noexcept { pthread_rwlock_init(&m_oLock, nullptr); }
    void DestroyRWLock() noexcept { pthread_rwlock_destroy(&m_oLock); }

    pthread_rwlock_t m_oLock;
};

/** A plain (not recursive) mutex that exists only between `Init` and `unInit`. */
class JMutex {
public:
    JMutex() noexcept = default;
    ~JMutex() { unInit(); }
    JMutex(const JMutex&) = delete;
    JMutex& operator=(const JMutex&) = delete;

    /** 0, or -1 when already initialised (the mutex stays usable). */
    int Init() noexcept
    {
        if (m_bInitialized)
            return -1;
        pthread_mutex_init(&m_oMutex, nullptr);
        m_bInitialized = true;
        return 0;
    }
    /** Destroys the platform mutex if there is one; always 0. */
    int unInit() noexcept
    {
        if (m_bInitialized)
            pthread_mutex_destroy(&m_oMutex);
        m_bInitialized = false;
        return 0;
    }
    /** 0, or -2 when not initialised (then nothing is locked). */
    int Lock() noexcept
    {
        if (!m_bInitialized)
            return -2;
        pthread_mutex_lock(&m_oMutex);
        return 0;
    }
    /** 0, or -2 when not initialised. */
    int Unlock() noexcept
    {
        if (!m_bInitialized)
            return -2;
        pthread_mutex_unlock(&m_oMutex);
        return 0;
    }
    bool IsInitialized() const noexcept { return m_bInitialized; }

private:
    pthread_mutex_t m_oMutex{};
    bool m_bInitialized = false;
};

/** Holds `lock` for reading from construction to destruction. */
class JReadAutoLock {
public:
    explicit JReadAutoLock(CRWLock& lock) noexcept : m_oLock(lock) { m_oLock.AcquireReadLock(); }
    ~JReadAutoLock() { m_oLock.ReleaseReadLock(); }
    JReadAutoLock(const JReadAutoLock&) = delete;
    JReadAutoLock& operator=(const JReadAutoLock&) = delete;

private:
    CRWLock& m_oLock;
};

/** Holds `lock` for writing from construction to destruction. */
class JWriteAutoLock {
public:
    explicit JWriteAutoLock(CRWLock& lock) noexcept : m_oLock(lock) { m_oLock.AcquireWriteLock(); }
    ~JWriteAutoLock() { m_oLock.ReleaseWriteLock(); }
    JWriteAutoLock(const JWriteAutoLock&) = delete;
    JWriteAutoLock& operator=(const JWriteAutoLock&) = delete;

private:
    CRWLock& m_oLock;
};

/** Holds `mutex` from construction to destruction; guards nothing while the mutex is not initialised. */
class JMutexAutoLock {
public:
    explicit JMutexAutoLock(JMutex& mutex) noexcept : m_oMutex(mutex) { m_oMutex.Lock(); }
    ~JMutexAutoLock() { m_oMutex.Unlock(); }
    JMutexAutoLock(const JMutexAutoLock&) = delete;
    JMutexAutoLock& operator=(const JMutexAutoLock&) = delete;

private:
    JMutex& m_oMutex;
};
