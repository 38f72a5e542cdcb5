#pragma once
// The X labels of an equity chart: the entry date-time of each position drawn, in format 9. The
// chart keeps the date-times (6 bytes a value) instead of a million texts and writes out those it
// asks for; the copies stay valid whatever happens to the positions afterwards.
#include <vector>

#include "Core/Graph/KLXChartLabels.h"
#include "Core/KLXDateTime.h"

class CPosEntryLabels final : public CKLXLabelSource {
public:
    void Reserve(int n) { m_entries.reserve(n > 0 ? static_cast<size_t>(n) : 0); }
    void Add(const CKLXDateTime& entry) { m_entries.push_back(entry); }
    int GetCount() const override { return static_cast<int>(m_entries.size()); }
    void MakeLabel(int i, CTxt& out) const override { m_entries[static_cast<size_t>(i)].GetTxt(out, 9); }

private:
    std::vector<CKLXDateTime> m_entries;
};
