#pragma once
// The chart's X labels: one text per value added with a label, in call order. An equity chart of a
// million positions labels every value of two tracks: as separate text objects a label took about
// 80 bytes of the heap, here its characters lie end to end in large blocks beside one pointer.
// Labels that follow from the data (the dates of the positions) can come from a source instead,
// which makes each text when it is asked for: the few dozen a paint draws.
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Txt.h"

// Labels made on demand; the list holds the source as long as it holds its labels.
class CKLXLabelSource {
public:
    virtual ~CKLXLabelSource() = default;
    virtual int GetCount() const = 0;
    virtual void MakeLabel(int i, CTxt& out) const = 0;  // 0 <= i < count
};

class CKLXLabelList {
public:
    int GetSize() const { return m_size; }
    int GetCapacity() const { return static_cast<int>(m_labels.capacity()); }  // labels held before it grows
    // "" for an empty label; null outside the list. A label of a source is valid until a few
    // further labels of sources have been asked for.
    const char* GetAtTxt(int i) const;
    int Add(const char* text);          // the new label's index (null adds an empty label)
    // Appends the source's labels, in its order; the index of its first (the size when it has none).
    int AddSource(std::shared_ptr<const CKLXLabelSource> source);
    int Reserve(int n);                 // room for n labels; 0
    void RemoveAll();                   // empties the list and gives its memory back

private:
    bool Holds(const char* text) const;  // text lies in one of the blocks

    // Consecutive labels of one kind: texts of the blocks (from m_labels[first]) or of a source.
    struct Run {
        int start = 0, count = 0;
        size_t first = 0;
        std::shared_ptr<const CKLXLabelSource> source;
    };

    static constexpr size_t kBlockBytes = size_t{1} << 20;
    static constexpr int kMadeTexts = 4;  // labels of sources asked for and still readable
    std::vector<const char*> m_labels;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_blockSize = 0, m_blockUsed = 0;  // of the last block
    std::vector<Run> m_runs;
    int m_size = 0;
    mutable CTxt m_made[kMadeTexts];
    mutable int m_nextMade = 0;
};
