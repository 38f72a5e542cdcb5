// RootPlainNode::LoadHTM: HTML-like text into the flat list of tag nodes, closing tags cross-linked
// with their opening tags.
//
// A broker's statement page holds millions of tags. They are read in one pass into compact tags
// (RootPlainNode::HtmlTag) whose texts lie in one buffer where the tags stand in the page; a tag's
// node is made only when someone asks for it, so the list costs a few bytes a tag beside the page's
// own text.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <vector>

#include "Core/AsciiChar.h"
#include "Core/PlainNode.h"

// One pass over the text. A tag's texts are written to the text buffer in the order they are read
// (tag, then each attribute's name and value, then the content), each ended by a zero, from the
// tag's own offset on, or after the texts before it where these run longer.
class CHtmlListReader {
public:
    using HtmlTag = RootPlainNode::HtmlTag;
    using HtmlTextShift = RootPlainNode::HtmlTextShift;
    using HtmlFarPartner = RootPlainNode::HtmlFarPartner;

    // Room for every tag and text of the page, the bounds of LoadHTM. The far partners are noted
    // in the order they pair, not yet by slot.
    CHtmlListReader(HtmlTag* tags, uint32_t* blockBases, std::vector<uint32_t>& wideOffsets, char* text,
                    std::vector<HtmlTextShift>& shifts, std::vector<HtmlFarPartner>& farPartners)
        : m_tags(tags),
          m_blockBases(blockBases),
          m_wideOffsets(wideOffsets),
          m_text(text),
          m_out(text),
          m_shifts(shifts),
          m_farPartners(farPartners) {
        for (ShortName& name : m_shortNames) name.ids = nullptr;
    }
    void Read(const char* text);
    size_t TagCount() const { return m_count; }
    size_t TextSize() const { return static_cast<size_t>(m_out - m_text); }

private:
    void StartNode(uint32_t offset);
    void AddTag(uint32_t offset);
    // Copies the bytes from p up to the first one of the set; returns where it stopped.
    template <class Stops>
    const char* CopyRun(const char* p);
    void EndText() { *m_out++ = 0; }
    // The tag's name is complete: it ends.
    void EndTag() {
        if (m_tagEnded) return;
        m_tagEnded = true;
        EndText();
    }
    void EndAttrs();  // the attributes are complete: the content follows
    void ClosingStep();
    void SetPartner(uint32_t slot, uint32_t partner);
    void NewAttribute(char first);
    void StartValue() {
        if (!m_valueStarted) {
            EndText();  // the name
            m_valueStarted = true;
        }
    }

    // Tags not (yet) linked to a partner, by tag lower-cased, in text order: a closing tag pairs
    // with the last one of its name that is still unmatched. A page has few tag names: they are
    // found through a small open-addressed table on a hash of the lower-cased name. Names of up to
    // eight bytes (nearly every tag of a page) are packed lower-cased into one number, which a small
    // direct-mapped cache in front of the table finds without hashing the name byte by byte.
    struct Unmatched {
        uint64_t hash;
        std::string key;
        std::vector<uint32_t> ids;
    };
    struct ShortName {
        uint64_t packed;
        std::vector<uint32_t>* ids;  // null: none
    };
    std::vector<uint32_t>& UnmatchedOf(const char* key, size_t n) {
        if (n > 8) return UnmatchedOfAny(key, n);
        // A name holds no zero byte, so the packed number tells names apart, the empty name included.
        uint64_t packed = 0;
        for (size_t i = 0; i < n; ++i) packed |= uint64_t{static_cast<unsigned char>(AsciiLower(key[i]))} << (8 * i);
        ShortName& cached = m_shortNames[(packed * 0x9E3779B97F4A7C15ull) >> 58];
        if (!cached.ids || cached.packed != packed) cached = {packed, &UnmatchedOfAny(key, n)};
        return *cached.ids;
    }
    std::vector<uint32_t>& UnmatchedOfAny(const char* key, size_t n);

    HtmlTag* m_tags;
    uint32_t* m_blockBases;
    std::vector<uint32_t>& m_wideOffsets;
    char* m_text;
    char* m_out;  // where the next text byte goes
    std::vector<HtmlTextShift>& m_shifts;
    std::vector<HtmlFarPartner>& m_farPartners;
    uint32_t m_shift = 0;  // of the last tag
    size_t m_count = 0;
    // Double quotes are counted only inside a tag: a quote in the text (an inch sign, a quoted name)
    // must not turn the next tag into an attribute value.
    bool m_quote = false;
    bool m_nodeListed = false;  // the node waits among the unmatched
    bool m_tagEnded = false;
    bool m_attrsEnded = false;
    bool m_attrOpen = false;  // an attribute's name or value is being written
    bool m_valueStarted = false;
    char* m_tagStart = nullptr;  // the node's tag in the text buffer
    size_t m_tagLength = 0;
    std::deque<Unmatched> m_unmatched;  // where each stays: the cache points at them
    std::vector<int32_t> m_slots;  // indexes into m_unmatched, -1 free; a power of two long
    ShortName m_shortNames[64];
};

namespace {
constexpr uint64_t kHashBasis = 1469598103934665603ull;
constexpr uint64_t kHashPrime = 1099511628211ull;

uint64_t HashLower(const char* key, size_t n) {
    uint64_t h = kHashBasis;
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(AsciiLower(key[i]))) * kHashPrime;
    return h;
}

// The bytes that end a run: everything else is taken as it is.
template <char... Bytes>
struct ByteSet {
    static bool Holds(char c) { return kTable[static_cast<unsigned char>(c)]; }
    static constexpr std::array<bool, 256> kTable = [] {
        std::array<bool, 256> table{};
        ((table[static_cast<unsigned char>(Bytes)] = true), ...);
        return table;
    }();
};
using ContentStops = ByteSet<'\0', '<', '>', '"', '='>;
using NameStops = ByteSet<'\0', '<', '>', '"', '=', ' '>;  // of a tag, an attribute, a value
using QuotedStops = ByteSet<'\0', '"'>;

// How often c occurs in the n bytes at p. Counted in blocks that a byte-wide sum cannot overflow,
// which compilers turn into vector code: a page of millions of tags is counted at the speed of
// memory, where a call of memchr per tag took a tenth of the whole load.
size_t CountByte(const char* p, size_t n, char c) {
    size_t count = 0;
    while (n > 0) {
        const size_t block = n < 240 ? n : 240;
        unsigned char inBlock = 0;
        for (size_t i = 0; i < block; ++i) inBlock = static_cast<unsigned char>(inBlock + (p[i] == c));
        count += inBlock;
        p += block;
        n -= block;
    }
    return count;
}
}  // namespace

template <class Stops>
const char* CHtmlListReader::CopyRun(const char* p) {
    char* out = m_out;
    for (; !Stops::Holds(*p); ++p) *out++ = *p;
    m_out = out;
    return p;
}

std::vector<uint32_t>& CHtmlListReader::UnmatchedOfAny(const char* key, size_t n) {
    const uint64_t hash = HashLower(key, n);
    if (m_slots.empty()) m_slots.assign(64, -1);
    size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const int32_t at = m_slots[i];
        if (at < 0) break;
        Unmatched& u = m_unmatched[static_cast<size_t>(at)];
        if (u.hash == hash && u.key.size() == n) {
            bool same = true;
            for (size_t k = 0; k < n && same; ++k) same = u.key[k] == AsciiLower(key[k]);
            if (same) return u.ids;
        }
    }
    Unmatched added{hash, std::string(key, n), {}};
    for (char& c : added.key) c = AsciiLower(c);
    m_unmatched.push_back(std::move(added));
    // The table stays at most half full. Only when it doubles do the names already there find
    // their slots again: a page of many names (numbered fields) must not place them all anew for
    // each new one.
    const size_t newest = m_unmatched.size() - 1;
    size_t first = newest;
    if (m_unmatched.size() * 2 > m_slots.size()) {
        m_slots.assign(m_slots.size() * 2, -1);
        first = 0;
    }
    mask = m_slots.size() - 1;
    for (size_t u = first; u <= newest; ++u) {
        size_t i = m_unmatched[u].hash & mask;
        while (m_slots[i] >= 0) i = (i + 1) & mask;
        m_slots[i] = static_cast<int32_t>(u);
    }
    return m_unmatched.back().ids;
}

// Each state of the reader is a place in this function that goes straight on to the next one: on
// pages of millions of tags a dispatch on a state variable for every byte cost more than the rest of
// the reading. The text before the first tag is dropped, quotes, '>' and '=' with it.
void CHtmlListReader::Read(const char* text) {
    const char* p = std::strchr(text, '<');
    if (!p) return;
    char c = 0;
tag:  // p at the '<'
    StartNode(static_cast<uint32_t>(p - text));
    ++p;
tagName: {
    const char* start = p;
    p = CopyRun<NameStops>(p);
    m_tagLength += static_cast<size_t>(p - start);
}
    c = *p++;
    if (c == '>') goto closing;
    if (c == ' ') {
        EndTag();
        goto inTag;
    }
    if (c == 0) goto end;
    if (c == '"') m_quote = !m_quote;
    goto tagName;  // '<' and '=' are dropped
closing:
    ClosingStep();
content:
    p = CopyRun<ContentStops>(p);  // as it stands
    c = *p++;
    if (c == '<') {
        --p;
        goto tag;
    }
    if (c == '>') goto closing;  // once more
    if (c == 0) goto end;
    goto content;  // quotes and '=' are dropped
inTag:
    c = *p++;
    if (c == '>') goto closing;
    if (c == 0) goto end;
    if (c == '"') m_quote = !m_quote;
    if (c == '"' || c == ' ' || c == '<' || c == '=') goto inTag;
    NewAttribute(c);
attrName:
    p = CopyRun<NameStops>(p);
    c = *p++;
    if (c == '=') goto attrValue;
    if (c == '>') goto closing;
    if (c == 0) goto end;
    if (c == '"') m_quote = !m_quote;
    goto attrName;  // blanks and '<' are dropped
attrValue:
    if (!NameStops::Holds(*p)) {
        StartValue();
        p = CopyRun<NameStops>(p);
    }
    c = *p++;
    if (c == '"') {
        // A quote opens a quoted value only when the tag's quotes so far are balanced.
        m_quote = !m_quote;
        if (m_quote) goto quotedValue;
        goto attrValue;
    }
    if (c == '>') goto closing;
    if (c == 0) goto end;
    goto attrValue;  // blanks, '<' and '=' are dropped
quotedValue:
    if (*p != '"' && *p != 0) {
        StartValue();
        p = CopyRun<QuotedStops>(p);
    }
    if (*p++ == 0) goto end;
    m_quote = false;  // the closing quote
    goto inTag;
end:
    EndAttrs();
    EndText();  // the content
}

void CHtmlListReader::StartNode(uint32_t offset) {
    if (m_count > 0) {
        EndAttrs();
        EndText();  // the content of the node before
    }
    // Where the texts before ended short of the tag, the bytes between are filled; where they ran
    // past it, the tag's texts follow them and the shift is noted where it changes.
    char* const at = m_text + offset;
    if (m_out < at) {
        std::memset(m_out, RootPlainNode::kHtmlTextGap, static_cast<size_t>(at - m_out));
        m_out = at;
    }
    const auto shift = static_cast<uint32_t>(m_out - at);
    if (shift != m_shift) {
        m_shifts.push_back({static_cast<uint32_t>(m_count), shift});
        m_shift = shift;
    }
    AddTag(offset);
    m_nodeListed = m_tagEnded = m_attrsEnded = m_attrOpen = false;
    m_tagStart = m_out;
    m_tagLength = 0;
    m_quote = false;
}

void CHtmlListReader::AddTag(uint32_t offset) {
    constexpr size_t kPerBlock = RootPlainNode::kHtmlTagsPerBlock;
    const size_t slot = m_count++;
    uint32_t& base = m_blockBases[slot / kPerBlock];
    if (slot % kPerBlock == 0) base = offset;
    if (!(base & RootPlainNode::kHtmlWideBlock) && offset - base > UINT16_MAX) {
        // The block's offsets so far move to the whole ones; the block's later ones follow them.
        const auto first = static_cast<uint32_t>(m_wideOffsets.size());
        for (size_t s = slot - slot % kPerBlock; s < slot; ++s) m_wideOffsets.push_back(base + m_tags[s].offset);
        base = RootPlainNode::kHtmlWideBlock | first;
    }
    if (base & RootPlainNode::kHtmlWideBlock) {
        m_wideOffsets.push_back(offset);
        m_tags[slot] = {0, 0};
    } else {
        m_tags[slot] = {static_cast<uint16_t>(offset - base), 0};
    }
}

// An attribute's name and value each end with a zero; a name without '=' has an empty value.
void CHtmlListReader::NewAttribute(char first) {
    if (m_attrOpen) {
        StartValue();
        EndText();
    }
    m_attrOpen = true;
    m_valueStarted = false;
    *m_out++ = first;
}

void CHtmlListReader::EndAttrs() {
    EndTag();
    if (m_attrsEnded) return;
    m_attrsEnded = true;
    if (m_attrOpen) {
        StartValue();
        EndText();
        m_attrOpen = false;
    }
}

inline void CHtmlListReader::ClosingStep() {
    EndAttrs();
    const uint32_t id = static_cast<uint32_t>(m_count);
    HtmlTag& node = m_tags[m_count - 1];
    const char* tag = m_tagStart;
    // A closing tag pairs with the last unmatched one of its name; a '>' in the text repeats this
    // step, and the closing tag pairs once more.
    if (m_tagLength > 0 && tag[0] == '/') {
        std::vector<uint32_t>& open = UnmatchedOf(tag + 1, m_tagLength - 1);
        while (!open.empty() && m_tags[open.back() - 1].partner != 0) open.pop_back();  // paired meanwhile
        if (!open.empty()) {
            const uint32_t partner = open.back();
            open.pop_back();
            SetPartner(id - 1, partner);
            SetPartner(partner - 1, id);
        }
    }
    // The tag itself is a candidate only once.
    if (!m_nodeListed && node.partner == 0) UnmatchedOf(tag, m_tagLength).push_back(id);
    m_nodeListed = true;
}

void CHtmlListReader::SetPartner(uint32_t slot, uint32_t partner) {
    const int64_t distance = int64_t{partner} - (int64_t{slot} + 1);
    if (distance > RootPlainNode::kHtmlPartnerFar && distance <= INT16_MAX) {
        m_tags[slot].partner = static_cast<int16_t>(distance);
    } else {
        m_tags[slot].partner = RootPlainNode::kHtmlPartnerFar;
        m_farPartners.push_back({slot, partner});
    }
}

int RootPlainNode::LoadHTM(const char* text, CTxt&) {
    ReleaseAllNodes();
    if (!text) return 0;
    try {
        // Every tag begins with a '<'. The texts hold the bytes taken as they stand, two zeros for
        // each tag and two for each attribute; an attribute begins after a blank or a quote, and
        // neither these nor the '<' are taken: the texts from any tag on never need more than twice
        // the page after it, so a tag's texts, written from its offset or after the longer texts
        // before it, end within twice the page. That room is reserved (what is not written is never
        // touched) and then given back; a usual page writes about its own size.
        const size_t length = std::strlen(text);
        const size_t opens = CountByte(text, length, '<');
        const uint64_t room = uint64_t{2} * length + 2;
        if (room > UINT32_MAX) throw std::bad_alloc();  // beyond what the ids and text offsets hold
        const size_t blocks = (opens + kHtmlTagsPerBlock - 1) / kHtmlTagsPerBlock;
        if (!m_htmlTags.Reserve(opens) || !m_htmlBlockBases.Reserve(blocks) ||
            !m_htmlText.Reserve(static_cast<size_t>(room)))
            throw std::bad_alloc();
        CHtmlListReader reader(m_htmlTags.data(), m_htmlBlockBases.data(), m_htmlWideOffsets, m_htmlText.data(),
                               m_htmlTextShifts, m_htmlFarPartners);
        reader.Read(text);
        std::sort(m_htmlFarPartners.begin(), m_htmlFarPartners.end(),
                  [](const HtmlFarPartner& a, const HtmlFarPartner& b) { return a.slot < b.slot; });
        m_htmlTags.Cut(reader.TagCount());
        m_htmlBlockBases.Cut((reader.TagCount() + kHtmlTagsPerBlock - 1) / kHtmlTagsPerBlock);
        m_htmlText.Cut(reader.TextSize());
    } catch (const std::bad_alloc&) {
        ReleaseAllNodes();
        return -1;
    }
    return GetNumNode();
}

bool RootPlainNode::MakeSlots() const {
    const int count = static_cast<int>(m_htmlTags.size());
    if (m_nodes.GetSize() >= count) return true;
    if (m_nodes.SetSize(count) != 0) return false;
    m_nodes.InsertAt(m_nodes.GetSize(), nullptr, count - m_nodes.GetSize());
    return true;
}

const RootPlainNode::HtmlTag* RootPlainNode::CompactTag(int slot) const {
    if (slot < 0 || static_cast<size_t>(slot) >= m_htmlTags.size()) return nullptr;
    if (slot < m_nodes.GetSize() && m_nodes[slot]) return nullptr;
    const HtmlTag& tag = m_htmlTags[static_cast<size_t>(slot)];
    return tag.partner == kHtmlTagGone ? nullptr : &tag;
}

PlainNode* RootPlainNode::NodeAt(int slot) const {
    if (slot < m_nodes.GetSize())
        if (PlainNode* node = m_nodes[slot]) return node;
    return CompactTag(slot) ? MakeHtmlNode(slot) : nullptr;
}

PlainNode* RootPlainNode::MakeHtmlNode(int slot) const {
    if (!MakeSlots()) return nullptr;
    const char* p = HtmlTextBegin(static_cast<size_t>(slot));
    const char* end = HtmlTextEnd(static_cast<size_t>(slot));
    std::vector<const char*> texts;  // tag, name and value of each attribute, content
    for (; p < end; p += std::strlen(p) + 1) texts.push_back(p);
    auto* node = new PlainNode;
    if (*texts.front()) node->m_tag = texts.front();
    if (*texts.back()) node->m_content = texts.back();
    node->m_root = const_cast<RootPlainNode*>(this);
    const size_t attrs = (texts.size() - 2) / 2;
    for (size_t k = 0; k < attrs; ++k) node->AddAttr(texts[1 + 2 * k], texts[2 + 2 * k]);
    node->m_id = static_cast<uint32_t>(slot + 1);
    node->m_parentId = HtmlPartner(static_cast<size_t>(slot));
    node->m_dataItem = HtmlOffset(static_cast<size_t>(slot));
    m_nodes.SetAt(slot, node);
    return node;
}

const char* RootPlainNode::HtmlTextBegin(size_t slot) const {
    uint32_t shift = 0;
    if (!m_htmlTextShifts.empty()) {
        const auto after = std::upper_bound(m_htmlTextShifts.begin(), m_htmlTextShifts.end(), slot,
                                            [](size_t s, const HtmlTextShift& at) { return s < at.slot; });
        if (after != m_htmlTextShifts.begin()) shift = (after - 1)->shift;
    }
    return m_htmlText.data() + HtmlOffset(slot) + shift;
}

uint32_t RootPlainNode::HtmlOffset(size_t slot) const {
    const uint32_t base = m_htmlBlockBases[slot / kHtmlTagsPerBlock];
    if (base & kHtmlWideBlock) return m_htmlWideOffsets[(base & ~kHtmlWideBlock) + slot % kHtmlTagsPerBlock];
    return base + m_htmlTags[slot].offset;
}

uint32_t RootPlainNode::HtmlPartner(size_t slot) const {
    const int16_t partner = m_htmlTags[slot].partner;
    if (partner == 0 || partner == kHtmlTagGone) return 0;
    if (partner != kHtmlPartnerFar) return static_cast<uint32_t>(static_cast<int64_t>(slot) + 1 + partner);
    const auto far = std::lower_bound(m_htmlFarPartners.begin(), m_htmlFarPartners.end(), slot,
                                      [](const HtmlFarPartner& at, size_t s) { return at.slot < s; });
    return far != m_htmlFarPartners.end() && far->slot == slot ? far->partner : 0;
}

const char* RootPlainNode::HtmlTextEnd(size_t slot) const {
    const size_t next = slot + 1;
    if (next >= m_htmlTags.size()) return m_htmlText.data() + m_htmlText.size();
    const char* end = HtmlTextBegin(next);
    while (end[-1] == kHtmlTextGap) --end;  // stops at the zero of the content
    return end;
}

void RootPlainNode::ReleaseHtmlTags() {
    m_htmlTags.clear();
    m_htmlBlockBases.clear();
    m_htmlWideOffsets.clear();
    m_htmlWideOffsets.shrink_to_fit();
    m_htmlText.clear();
    m_htmlTextShifts.clear();
    m_htmlTextShifts.shrink_to_fit();
    m_htmlFarPartners.clear();
    m_htmlFarPartners.shrink_to_fit();
}

int RootPlainNode::LoadFile(const char* path, CTxt& err) {
    CTxt text;
    const int loaded = text.LoadFromFile(path);
    if (loaded > 0) return LoadHTM(text, err);
    err.Format(":Cannot read %s (%d)", path ? path : "", loaded);
    return -1;
}
