#include "backtest/BTDLLMgr.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "backtest/BtPaths.h"
#include "backtest/SeqFile.h"

namespace {
std::atomic<char> g_platformTag{'T'};
std::atomic<int> g_seqWaitMs{5000};

std::string InputsText(const float* v, int n) {
    char text[200] = "";
    int at = 0;
    for (int i = 0; i < 8; ++i) {
        const float value = i < n ? v[i] : 0.0f;
        at += snprintf(text + at, sizeof text - static_cast<size_t>(at), i ? ",%g" : "%g", value);
    }
    return text;
}
}  // namespace

char BtPlatformTag() { return g_platformTag; }
void BtSetPlatformTag(char tag) { g_platformTag = tag; }
void BtSetSeqWaitMs(int milliseconds) { g_seqWaitMs = milliseconds < 0 ? 0 : milliseconds; }

// --- CBTDLLPerm

int CBTDLLPerm::IsSameImp(const float* values) const {
    const int bytes = mgr ? mgr->inputBytes : 0;  // the caller holds the table lock
    const int same = memcmp(values, inputs, static_cast<size_t>(bytes)) == 0 ? 1 : 0;
    if (BT_64BIT && mgr && mgr->verbosity > 1) {
        LOGTRACE("BTMC-D2", 2, "IsSameImp Perm#%06d: %d (%s / %s)", number, same,
                 InputsText(values, mgr->inputCount).c_str(), InputsText(inputs, mgr->inputCount).c_str());
    }
    return same;
}

int CBTDLLPerm::OpenDef(const char* path, CTxt& msg, int keep) {
    if (defFile.IsOpen()) {
        msg.Format("Def already open (%s, %s)", static_cast<const char*>(defFile.GetRamFilename()), path);
        return -1;
    }
    const int result = defFile.OpenRF(path, msg, kFileBuffer, keep);
    if (BT_64BIT)
        LOGTRACE("BTMC-Def", 0, "New Def: %s (%d) (%s)", path, result, static_cast<const char*>(msg));
    return result;
}

int CBTDLLPerm::OpenPerm(const char* path, CTxt& msg, int keep) {
    if (eventFile.IsOpen()) {
        msg.Format("Perm already open (%s, %s)", static_cast<const char*>(eventFile.GetRamFilename()), path);
        return -1;
    }
    return eventFile.OpenRF(path, msg, kFileBuffer, keep);
}

int CBTDLLPerm::AddPermFolder(CTxt& path) const {
    const int group = number / 1000 + 1;
    char part[24];
    snprintf(part, sizeof part, "/%06d", group);
    path += part;
    return group;
}

// --- CBTDLLMgr

CBTDLLMgr::CBTDLLMgr() {
    LOGTRACE("BTMC-0", 0, "CBTDLLMgr::CBTDLLMgr() %p", static_cast<void*>(this));
    IniGetInt("SYS", "VNTRVerbose", 0);  // only so that the key is written with its default
}

CBTDLLMgr::~CBTDLLMgr() {
    const char tag = BtPlatformTag();
    const int count = perms.GetSize();
    if ((tag == 'T' || tag == 'N') && count > 1) {
        LOGTRACE("BTMC-0", 0, "CBTDLLMgr::~CBTDLLMgr(): Backtest completed with %d Permutations", count);
        CTxt text;
        text.Format("%d Perm", count);
        const std::string path = BtDoneFilePath();
        const int written = text.SaveToFile(path.c_str(), 0);
        LOGTRACE("BTMC-0", 0, "CBTDLLMgr::~CBTDLLMgr(): %s(%d)", static_cast<const char*>(text), written);
    }
    ReleasePerm(nullptr);
    LOGTRACE("BTMC-0", 0, "CBTDLLMgr::~CBTDLLMgr() %p", static_cast<void*>(this));
}

void CBTDLLMgr::SetCacheFolder(const std::string& folder) {
    std::lock_guard<std::mutex> hold(tableLock);
    cacheFolder = folder.c_str();
}

int CBTDLLMgr::GetNextPermSeq() {
    std::string folder;
    {
        std::lock_guard<std::mutex> hold(tableLock);
        folder = static_cast<const char*>(cacheFolder);
    }
    return GetNextPermSeqIn(folder);
}

int CBTDLLMgr::GetNextPermSeqIn(const std::string& folder) {
    std::lock_guard<std::mutex> one(m_seqLock);
    const std::string path = folder + "/Seq.txt";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        LOGTRACE("KLX_BT", 2, "Init Cache Dir: %s", folder.c_str());
        MakeDirs(folder.c_str(), 0);
    }
    // Another process may hold the file for the moment of its own read and write: try again for
    // a bounded time rather than hand out a number that others may get too.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(g_seqWaitMs.load());
    int number = 0, sysError = 0, attempts = 0;
    SeqTake taken = SeqTake::Busy;
    for (;;) {
        ++attempts;
        taken = SeqFileTake(path.c_str(), number, sysError);
        if (taken != SeqTake::Busy || Clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(attempts < 10 ? 1 : 5));
    }
    if (taken != SeqTake::Taken) {
        LOGTRACE("KLX_BT", 0, "Cannot open: %s (Err=%d)", path.c_str(), sysError);
        if (taken == SeqTake::Busy) {
            LOGTRACE("KLX_BT", 0, "Seq.txt still busy after %d attempts: taking 1000", attempts);
        }
        return 1000;
    }
    if (BT_64BIT) LOGTRACE("KLX_BT", 0, "GetNextPermSeq: %d  (%s, %s)", number, path.c_str(), folder.c_str());
    return number;
}

CBTDLLPerm* CBTDLLMgr::FindMCPerm(const float* values) {
    std::lock_guard<std::mutex> hold(tableLock);
    return FindLocked(values);
}

CBTDLLPerm* CBTDLLMgr::TakePerm(const float* values) {
    for (;;) {
        CBTDLLPerm* perm = nullptr;
        {
            std::lock_guard<std::mutex> hold(tableLock);
            perm = FindLocked(values);
            ++perm->users;
        }
        perm->lock.lock();  // never while holding the table lock
        if (!perm->dropped) return perm;
        // Released by the thread before (its pass ended): look the inputs up again.
        perm->lock.unlock();
        bool last = false;
        {
            std::lock_guard<std::mutex> hold(tableLock);
            last = --perm->users == 0;
        }
        if (last) delete perm;
    }
}

void CBTDLLMgr::GivePerm(CBTDLLPerm* perm, bool release) {
    if (!perm) return;
    if (release) CloseFiles(perm);  // the flush runs without the table lock
    bool last = false;
    {
        std::lock_guard<std::mutex> hold(tableLock);
        if (release && !perm->dropped) {
            for (int i = perms.GetSize() - 1; i >= 0; --i) {
                if (perms.GetAt(i) == perm) perms.RemoveAt(i);
            }
            perm->dropped = true;
        }
        last = --perm->users == 0 && perm->dropped;
    }
    perm->lock.unlock();
    if (!last) return;
    if (!release) CloseFiles(perm);  // released by another thread while this one held it
    delete perm;
}

void CBTDLLMgr::SetPermNumber(CBTDLLPerm* perm, int number) {
    std::lock_guard<std::mutex> hold(tableLock);
    perm->number = number;
}

int CBTDLLMgr::PermCount() const {
    std::lock_guard<std::mutex> hold(tableLock);
    return perms.GetSize();
}

CBTDLLPerm* CBTDLLMgr::FindLocked(const float* values) {
    const bool verbose = BT_64BIT && verbosity > 1;
    if (verbose) {
        LOGTRACE("BTMC-D", 2, "FindMCPerm: Max=%d  Bytes=%d Inp1+2+3=%g,%g,%g", perms.GetSize(), inputBytes,
                 values[0], values[1], values[2]);
    }
    for (int i = perms.GetSize() - 1; i >= 0; --i) {
        CBTDLLPerm* perm = perms.GetAt(i);
        if (perm->IsSameImp(values)) {
            if (verbose) LOGTRACE("BTMC-D", 2, "FindMCPerm: Found Perm#%06d", perm->number);
            return perm;
        }
    }
    auto* perm = new CBTDLLPerm;
    perm->mgr = this;
    memcpy(perm->inputs, values, static_cast<size_t>(inputBytes));
    perms.Add(perm);
    const char tag = BtPlatformTag();
    if (tag == 'T' || tag == 'N') {
        perm->number = perms.GetSize();
        if (BT_64BIT) {
            LOGTRACE("BTMC-D3", 0, "New Perm#%06d: %d Inputs, %d Bytes, Inp1+2+3=%f,%f,%f", perm->number,
                     inputCount, inputBytes, values[0], values[1], values[2]);
        }
    } else if (BT_64BIT) {
        LOGTRACE("BTMC-D3", 0, "New Perm: %d Inputs, %d Bytes, Inp1+2+3=%f,%f,%f", inputCount, inputBytes,
                 values[0], values[1], values[2]);
    }
    return perm;
}

CBTDLLPerm* CBTDLLMgr::GetPerm(int index) {
    std::lock_guard<std::mutex> hold(tableLock);
    return index >= 0 && index < perms.GetSize() ? perms.GetAt(index) : nullptr;
}

void CBTDLLMgr::CloseFiles(CBTDLLPerm* p) {
    p->defFile.Close('R');
    p->eventFile.Close('R');
    LOGTRACE("BTMC-X4", 0, "Close Perm#%06d: %d Events (%s)", p->number, p->state.eventCount,
             static_cast<const char*>(p->eventFile.GetRamFilename()));
}

void CBTDLLMgr::DropLocked(CBTDLLPerm* p) {
    p->dropped = true;
    if (p->users == 0) delete p;
}

void CBTDLLMgr::ReleasePerm(CBTDLLPerm* perm) {
    std::lock_guard<std::mutex> hold(tableLock);
    for (int i = perms.GetSize() - 1; i >= 0; --i) {
        CBTDLLPerm* p = perms.GetAt(i);
        if (perm && p != perm) continue;
        perms.RemoveAt(i);
        if (p->users == 0) CloseFiles(p);  // a held one is closed by its holder's release
        DropLocked(p);
    }
    if (!perm) perms.RemoveAll();
}
