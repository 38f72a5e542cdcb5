#include "backtest/BTDLLMgr.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "Core/LogLine.h"
#include "backtest/BtPaths.h"
#include "backtest/SeqFile.h"

namespace {
std::atomic<char> g_platformTag{'T'};
std::atomic<int> g_seqWaitMs{5000};

// The first `count` (1..8) of v as "%g,%g,...", zeros for those beyond n. The text stays until
// this thread asks for three others.
const char* InputsText(const float* v, int n, int count = 8) {
    float shown[8] = {};
    for (int i = 0; i < count; ++i) shown[i] = i < n ? v[i] : 0.0f;
    // The verbose look-up logs the bar's inputs and those of each permutation compared, bar after
    // bar the same few: this thread's last texts are kept (the same bits give the same text). Plain
    // arrays only: a thread of the platform may outlive the library.
    struct Kept {
        float values[8];
        int count;
        char text[200];
    };
    thread_local Kept kept[3] = {};
    thread_local int next = 0;
    for (const Kept& k : kept)
        if (k.text[0] && k.count == count && memcmp(k.values, shown, sizeof shown) == 0) return k.text;
    Kept& k = kept[next];
    next = (next + 1) % 3;
    memcpy(k.values, shown, sizeof shown);
    k.count = count;
    int at = 0;
    for (int i = 0; i < count; ++i)
        at += snprintf(k.text + at, sizeof k.text - static_cast<size_t>(at), i ? ",%g" : "%g", shown[i]);
    return k.text;
}
}  // namespace

char BtPlatformTag() { return g_platformTag; }
// Every bar sets the tag: a store only when it changes keeps the threads of an optimisation from
// taking the line from each other at every bar.
void BtSetPlatformTag(char tag) {
    if (g_platformTag.load(std::memory_order_relaxed) != tag) g_platformTag = tag;
}
void BtSetSeqWaitMs(int milliseconds) { g_seqWaitMs = milliseconds < 0 ? 0 : milliseconds; }

// --- CBTDLLPerm

int CBTDLLPerm::IsSameImp(const float* values) const {
    const int bytes = mgr ? mgr->inputBytes : 0;  // the caller holds the table lock
    const int same = memcmp(values, inputs, static_cast<size_t>(bytes)) == 0 ? 1 : 0;
    if (BT_64BIT && mgr && mgr->verbosity > 1) {
        // "IsSameImp Perm#%06d: %d (%s / %s)", at every bar: put together without a formatted print.
        CLogLine line;
        line.Text("IsSameImp Perm#").Int(number, 6, true).Text(": ").Int(same).Text(" (");
        line.Text(InputsText(values, mgr->inputCount)).Text(" / ").Text(InputsText(inputs, mgr->inputCount));
        line.Text(")").Trace("BTMC-D2", 2);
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
    WriteDoneFile();
    ReleasePerm(nullptr);
    LOGTRACE("BTMC-0", 0, "CBTDLLMgr::~CBTDLLMgr() %p", static_cast<void*>(this));
}

void CBTDLLMgr::FlushAtProcessEnd() {
    if (!tableLock.try_lock()) return;  // a stopped thread was changing the table
    for (int i = 0; i < perms.GetSize(); ++i) {
        CBTDLLPerm* perm = perms.GetAt(i);
        if (!perm->lock.try_lock()) continue;  // a stopped thread was recording its bar
        CloseFiles(perm);
        perm->lock.unlock();
    }
    WriteDoneFile();
    tableLock.unlock();
}

void CBTDLLMgr::WriteDoneFile() {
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
}

void CBTDLLMgr::SetCacheFolder(const std::string& folder) {
    std::lock_guard<CReadMostlyLock> hold(tableLock);
    cacheFolder = folder.c_str();
}

int CBTDLLMgr::GetNextPermSeq() {
    std::string folder;
    {
        std::shared_lock<CReadMostlyLock> hold(tableLock);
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
    std::lock_guard<CReadMostlyLock> hold(tableLock);
    return FindLocked(values);
}

CBTDLLPerm* CBTDLLMgr::TakePerm(const float* values) {
    for (;;) {
        CBTDLLPerm* perm = nullptr;
        {
            // Bars of a running permutation only look it up: recorder threads share the table.
            std::shared_lock<CReadMostlyLock> look(tableLock);
            perm = FindExisting(values, true);
            if (perm) perm->refs.fetch_add(1);
        }
        if (!perm) {
            std::lock_guard<CReadMostlyLock> hold(tableLock);
            perm = FindExisting(values, false);  // made by another thread meanwhile?
            if (!perm) perm = CreateLocked(values);
            perm->refs.fetch_add(1);
        }
        perm->lock.lock();  // never while holding the table lock
        if (!perm->dropped.load()) return perm;
        // Released by the thread before (its pass ended): look the inputs up again.
        perm->lock.unlock();
        Unref(perm);
    }
}

void CBTDLLMgr::GivePerm(CBTDLLPerm* perm, bool release) {
    if (!perm) return;
    bool removed = false;
    if (release) {
        CloseFiles(perm);  // the flush runs without the table lock
        std::lock_guard<CReadMostlyLock> hold(tableLock);
        if (!perm->dropped.load()) {
            for (int i = perms.GetSize() - 1; i >= 0; --i) {
                if (perms.GetAt(i) == perm) perms.RemoveAt(i);
            }
            perm->dropped.store(true);
            removed = true;
        }
    }
    perm->lock.unlock();
    if (removed) Unref(perm);  // the table's reference
    Unref(perm);               // this thread's
}

void CBTDLLMgr::Unref(CBTDLLPerm* perm) {
    if (perm->refs.fetch_sub(1) != 1) return;
    CloseFiles(perm);  // released by another thread while this one held it
    delete perm;
}

void CBTDLLMgr::SetPermNumber(CBTDLLPerm* perm, int number) {
    std::lock_guard<CReadMostlyLock> hold(tableLock);
    perm->number = number;
}

int CBTDLLMgr::PermCount() const {
    std::shared_lock<CReadMostlyLock> hold(tableLock);
    return perms.GetSize();
}

CBTDLLPerm* CBTDLLMgr::FindExisting(const float* values, bool log) {
    const bool verbose = log && BT_64BIT && verbosity > 1;
    if (verbose) {
        CLogLine line;  // "FindMCPerm: Max=%d  Bytes=%d Inp1+2+3=%s"
        line.Text("FindMCPerm: Max=").Int(perms.GetSize()).Text("  Bytes=").Int(inputBytes);
        line.Text(" Inp1+2+3=").Text(InputsText(values, 3, 3)).Trace("BTMC-D", 2);
    }
    for (int i = perms.GetSize() - 1; i >= 0; --i) {
        CBTDLLPerm* perm = perms.GetAt(i);
        if (log ? perm->IsSameImp(values) : memcmp(values, perm->inputs, static_cast<size_t>(inputBytes)) == 0) {
            if (verbose)
                CLogLine().Text("FindMCPerm: Found Perm#").Int(perm->number, 6, true).Trace("BTMC-D", 2);
            return perm;
        }
    }
    return nullptr;
}

CBTDLLPerm* CBTDLLMgr::FindLocked(const float* values) {
    CBTDLLPerm* perm = FindExisting(values, true);
    return perm ? perm : CreateLocked(values);
}

CBTDLLPerm* CBTDLLMgr::CreateLocked(const float* values) {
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
    std::shared_lock<CReadMostlyLock> hold(tableLock);
    return index >= 0 && index < perms.GetSize() ? perms.GetAt(index) : nullptr;
}

void CBTDLLMgr::CloseFiles(CBTDLLPerm* p) {
    if (p->filesClosed) return;
    p->filesClosed = true;
    p->defFile.Close('R');
    p->eventFile.Close('R');
    LOGTRACE("BTMC-X4", 0, "Close Perm#%06d: %d Events (%s)", p->number, p->state.eventCount,
             static_cast<const char*>(p->eventFile.GetRamFilename()));
}

void CBTDLLMgr::ReleasePerm(CBTDLLPerm* perm) {
    SPtrArray dropped;
    {
        std::lock_guard<CReadMostlyLock> hold(tableLock);
        for (int i = perms.GetSize() - 1; i >= 0; --i) {
            CBTDLLPerm* p = perms.GetAt(i);
            if (perm && p != perm) continue;
            perms.RemoveAt(i);
            p->dropped.store(true);
            dropped.Add(p);
        }
        if (!perm) perms.RemoveAll();
    }
    // The table's references: one that no thread holds is closed and deleted now; a held one is
    // closed by its holder's release or last reference.
    for (int i = 0; i < dropped.GetSize(); ++i) Unref(static_cast<CBTDLLPerm*>(dropped.GetAt(i)));
}
