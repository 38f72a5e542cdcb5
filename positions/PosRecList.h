#pragma once
// Positions a loader gathers before they join a set. They are owned here until the set takes them
// (the loader then empties the list), so that a failure part way deletes them and the set stays as
// it was.
#include <cstddef>
#include <vector>

#include "positions/PosRec.h"

struct PosRecList {
    std::vector<CPosRec*> items;

    PosRecList() = default;
    PosRecList(const PosRecList&) = delete;
    PosRecList& operator=(const PosRecList&) = delete;
    ~PosRecList() {
        for (CPosRec* p : items) delete p;
    }
    void Reserve(size_t n) { items.reserve(n); }
    // Takes p; p is deleted when it cannot be kept.
    void Add(CPosRec* p) {
        try {
            items.push_back(p);
        } catch (...) {
            delete p;
            throw;
        }
    }
    // n new positions at the end (as CPosRec::NewMany makes them), owned by the list; their first.
    // On std::bad_alloc the list is as it was.
    CPosRec** AddNew(size_t n, bool cleared = true) {
        const size_t at = items.size();
        items.resize(at + n, nullptr);
        try {
            CPosRec::NewMany(n, items.data() + at, cleared);
        } catch (...) {
            items.resize(at);
            throw;
        }
        return items.data() + at;
    }
    // Deletes the positions from n on.
    void KeepFirst(size_t n) {
        for (size_t i = n; i < items.size(); ++i) delete items[i];
        if (n < items.size()) items.resize(n);
    }
    bool Empty() const { return items.empty(); }
    size_t Size() const { return items.size(); }
};
