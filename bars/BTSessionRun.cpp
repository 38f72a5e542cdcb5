#include "bars/BTSession.h"

// The run state a session keeps so far is its strategy bar number; full 1 releases nothing more yet.
void CBTSession::ReleaseRun(int full) {
    (void)full;
    m_stratBarNo1 = 0;
}
