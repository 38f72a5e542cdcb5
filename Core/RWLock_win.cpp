/*
 * Forwards each CRWLock operation to the matching Windows SRW lock call, using the object's one
 * pointer field as the lock itself.
 */
#include "Core/RWLock.h"

#include "Core/WinPrelude.h"

// Srw casts the field's address, so a larger SRWLOCK would overwrite memory beyond m_srw.
static_assert(sizeof(SRWLOCK) == sizeof(void*), "an SRWLOCK is one pointer");

namespace {
PSRWLOCK Srw(void** slot) { return reinterpret_cast<PSRWLOCK>(slot); }
}  // namespace

void CRWLock::lock() { AcquireSRWLockExclusive(Srw(&m_srw)); }
bool CRWLock::try_lock() { return TryAcquireSRWLockExclusive(Srw(&m_srw)) != 0; }
void CRWLock::unlock() { ReleaseSRWLockExclusive(Srw(&m_srw)); }
void CRWLock::lock_shared() { AcquireSRWLockShared(Srw(&m_srw)); }
bool CRWLock::try_lock_shared() { return TryAcquireSRWLockShared(Srw(&m_srw)) != 0; }
// Pairs only with a shared acquire; an exclusive hold must end through unlock.
void CRWLock::unlock_shared() { ReleaseSRWLockShared(Srw(&m_srw)); }
