#pragma once
// The chart's X labels: one text per value added with a label, in call order. An equity chart of a
// million positions labels every value of two tracks: as separate text objects a label took about
// 80 bytes of the heap, here its characters lie end to end in large blocks beside one pointer.
#include <cstdint>
#include <memory>
#include <vector>

class CKLXLabelList {
public:
    int GetSize() const { return static_cast<int>(m_labels.size()); }
    int GetCapacity() const { return static_cast<int>(m_labels.capacity()); }  // labels held before it grows
    const char* GetAtTxt(int i) const;  // "" for an empty label; null outside the list
    int Add(const char* text);          // the new label's index (null adds an empty label)
    int Reserve(int n);                 // room for n labels; 0
    void RemoveAll();                   // empties the list and gives its memory back

private:
    bool Holds(const char* text) const;  // text lies in one of the blocks

    static constexpr size_t kBlockBytes = size_t{1} << 20;
    std::vector<const char*> m_labels;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_blockSize = 0, m_blockUsed = 0;  // of the last block
};
