/*
 * Collects a dialog's header, texts and controls, then serialises them into the binary Windows
 * dialog template layout. Setters store values, AddItem appends complete controls, and Build sizes
 * one block, has WriteTemplate fill it and keeps it until FreeTemplate, Clear or the destructor.
 * Sizes are computed apart from the writing, so the size functions and the writers must agree byte
 * for byte; a change to one needs the same change in the other. The built block is a snapshot that
 * later setter calls do not alter.
 */
#include "Core/Graph/DynDlgTemplate.h"
#include "Core/ByteOrder.h"
#include "Core/Graph/DlgStyles.h"
#include "Core/Graph/DlgTemplateBlock.h"
#include "Core/TxtUtf16.h"
#include <cstring>
#include <new>

namespace {
const int kHeaderFixed = 18;  // style, extended style, count, x, y, cx, cy
const int kItemFixed = 18;    // style, extended style, x, y, cx, cy, id

// Controls must start on 4-byte boundaries: 42 becomes 44, and 44 stays.
int RoundUp4(int n) { return (n + 3) & ~3; }

std::u16string FromWide(const char16_t* text) { return text ? std::u16string(text) : std::u16string(); }

// Two bytes per UTF-16 unit plus the zero: OK takes 6 bytes and an empty text 2, so a stored size
// of 0 is free to mean no text at all.
int TextBytes(const std::u16string& text) { return 2 * static_cast<int>(text.size()) + 2; }

// The text with its zero character, byte for byte; returns the position after it.
unsigned char* PutText(unsigned char* p, const std::u16string& text) {
    for (char16_t c : text) {
        PutLE16(p, c);
        p += 2;
    }
    PutLE16(p, 0);
    return p + 2;
}

unsigned char* PutHeaderWords(unsigned char* p, uint32_t style, uint32_t exStyle) {
    PutLE32(p, style);
    PutLE32(p + 4, exStyle);
    return p + 8;
}

unsigned char* PutShort(unsigned char* p, int16_t v) {
    PutLE16(p, static_cast<uint16_t>(v));
    return p + 2;
}

// An item text and its byte size: 1, or 0 with both emptied when memory runs out.
template <class Make>
int StoreText(std::u16string& text, int& size, Make make) {
    // make runs inside the try so that a failed conversion is caught as well as a failed store.
    try {
        text = make();
        size = TextBytes(text);
        return 1;
    } catch (const std::bad_alloc&) {
        text.clear();
        size = 0;
        return 0;
    }
}
}  // namespace

// --- one control

int CDynDlgTemplate::CDlgItemTempl::Set(short x, short y, short cx, short cy, unsigned short id,
                                        unsigned long style, const char* className, const char* title,
                                        unsigned short dataSize, const void* data, unsigned long exStyle) {
    m_style = static_cast<uint32_t>(style);
    m_exStyle = static_cast<uint32_t>(exStyle);
    m_x = x;
    m_y = y;
    m_cx = cx;
    m_cy = cy;
    m_id = id;
    // The first failure skips the remaining setters and clears the whole control, so no half-set
    // one is left.
    if (!SetClassName(className) || !SetTitle(title) || !SetData(dataSize, data)) {
        Clear();
        return 0;
    }
    return 1;
}

int CDynDlgTemplate::CDlgItemTempl::SetClassName(const char* name) {
    return StoreText(m_className, m_classSize, [&] { return AnsiToUtf16(name); });
}

int CDynDlgTemplate::CDlgItemTempl::SetClassName(const char16_t* name) {
    return StoreText(m_className, m_classSize, [&] { return FromWide(name); });
}

int CDynDlgTemplate::CDlgItemTempl::SetTitle(const char* text) {
    return StoreText(m_title, m_titleSize, [&] { return AnsiToUtf16(text); });
}

int CDynDlgTemplate::CDlgItemTempl::SetTitle(const char16_t* text) {
    return StoreText(m_title, m_titleSize, [&] { return FromWide(text); });
}

int CDynDlgTemplate::CDlgItemTempl::SetData(unsigned short size, const void* data) {
    try {
        // No bytes, or no pointer to them, means no creation data and counts as success.
        if (size == 0 || !data) {
            m_data.clear();
            return 1;
        }
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        m_data.assign(bytes, bytes + size);
        return 1;
    } catch (const std::bad_alloc&) {
        m_data.clear();
        return 0;
    }
}

void CDynDlgTemplate::CDlgItemTempl::Clear() {
    m_style = m_exStyle = 0;
    m_x = m_y = m_cx = m_cy = 0;
    m_id = 0;
    m_className.clear();
    m_className.shrink_to_fit();
    m_classSize = 0;
    m_title.clear();
    m_title.shrink_to_fit();
    m_titleSize = 0;
    m_data.clear();
    m_data.shrink_to_fit();
}

int CDynDlgTemplate::CDlgItemTempl::GetRecordSize() const {
    // The 2 is the length word before the data, written even without data. Class BUTTON, title Yes
    // and no data make 18 + 14 + 8 + 2 = 42 bytes.
    return kItemFixed + m_classSize + m_titleSize + 2 + static_cast<int>(m_data.size());
}

unsigned char* CDynDlgTemplate::CDlgItemTempl::Write(void* out) const {
    unsigned char* p = PutHeaderWords(static_cast<unsigned char*>(out), m_style, m_exStyle);
    p = PutShort(p, m_x);
    p = PutShort(p, m_y);
    p = PutShort(p, m_cx);
    p = PutShort(p, m_cy);
    PutLE16(p, m_id);
    p += 2;
    // A cleared text (size 0) writes nothing, as its stored size says.
    if (m_classSize) p = PutText(p, m_className);
    if (m_titleSize) p = PutText(p, m_title);
    // SetData takes an unsigned short size, so the count fits the word.
    PutLE16(p, static_cast<uint16_t>(m_data.size()));
    p += 2;
    if (!m_data.empty()) {
        std::memcpy(p, m_data.data(), m_data.size());
        p += m_data.size();
    }
    return p;
}

// --- the template

CDynDlgTemplate::CDynDlgTemplate() = default;

CDynDlgTemplate::~CDynDlgTemplate() { FreeTemplate(); }

int CDynDlgTemplate::SetHeader(unsigned long style, unsigned long exStyle, short x, short y, short cx,
                               short cy) {
    m_style = static_cast<uint32_t>(style);
    m_exStyle = static_cast<uint32_t>(exStyle);
    m_x = x;
    m_y = y;
    m_cx = cx;
    m_cy = cy;
    return 1;
}

void CDynDlgTemplate::SetTitle(const char* text) { m_title = AnsiToUtf16(text); }
void CDynDlgTemplate::SetTitle(const char16_t* text) { m_title = FromWide(text); }
void CDynDlgTemplate::SetMenuName(const char16_t* text) { m_menu = FromWide(text); }
void CDynDlgTemplate::SetClassName(const char16_t* text) { m_className = FromWide(text); }

void CDynDlgTemplate::SetFont(unsigned short points, const char* face) {
    // Stored in any case, but written just when the style holds KLX_DS_SETFONT.
    m_pointSize = points;
    m_face = AnsiToUtf16(face);
}

int CDynDlgTemplate::AddItem(short x, short y, short cx, short cy, unsigned short id, unsigned long style,
                             const char* className, const char* title, unsigned short dataSize,
                             const void* data, unsigned long exStyle) {
    // The template stores the count in 16 bits, so 65535 controls are the limit.
    if (m_itemCount == 0xFFFF) return 0;
    try {
        auto item = std::make_unique<CDlgItemTempl>();
        if (!item->Set(x, y, cx, cy, id, style, className, title, dataSize, data, exStyle)) return 0;
        m_items.push_back(std::move(item));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // Counted after the control is in the list, so a failure on the way leaves count and list
    // equal.
    ++m_itemCount;
    return 1;
}

// The template keeps ownership. Controls are held by pointer, so adding more does not move one
// already handed out; Clear destroys them.
const CDynDlgTemplate::CDlgItemTempl* CDynDlgTemplate::GetItem(int i) const {
    if (i < 0 || i >= static_cast<int>(m_items.size())) return nullptr;
    return m_items[static_cast<size_t>(i)].get();
}

// The font part is there exactly when the style asks for it, and then always with a face (an
// empty face is one zero character), so the size, the writer and the first item's offset agree.
bool CDynDlgTemplate::WritesFont() const { return (m_style & KLX_DS_SETFONT) != 0; }

int CDynDlgTemplate::GetHeaderSize() const {
    int size = kHeaderFixed + TextBytes(m_menu) + TextBytes(m_className) + TextBytes(m_title);
    if (WritesFont()) size += 2 + TextBytes(m_face);
    // With no menu, class or font and the title Hi!, 18 + 2 + 2 + 8 = 30 is rounded to 32, where
    // the first control starts.
    return RoundUp4(size);
}

int CDynDlgTemplate::GetTemplateSize() const {
    int size = GetHeaderSize();
    for (const auto& item : m_items) size += RoundUp4(item->GetRecordSize());
    return size;
}

// out must hold GetTemplateSize() bytes and start on a 4-byte boundary, since the rounding is done
// on offsets from it; just null is checked.
int CDynDlgTemplate::WriteTemplate(void* out) const {
    if (!out) return 0;
    unsigned char* start = static_cast<unsigned char*>(out);
    unsigned char* p = PutHeaderWords(start, m_style, m_exStyle);
    PutLE16(p, m_itemCount);
    p += 2;
    p = PutShort(p, m_x);
    p = PutShort(p, m_y);
    p = PutShort(p, m_cx);
    p = PutShort(p, m_cy);
    p = PutText(p, m_menu);
    p = PutText(p, m_className);
    p = PutText(p, m_title);
    if (WritesFont()) {
        PutLE16(p, m_pointSize);
        p = PutText(p + 2, m_face);
    }
    unsigned char* itemStart = start + GetHeaderSize();
    // Zeroes the 0 to 3 bytes of padding, so out need not be cleared beforehand.
    std::memset(p, 0, static_cast<size_t>(itemStart - p));
    for (const auto& item : m_items) {
        unsigned char* end = item->Write(itemStart);
        unsigned char* next = itemStart + RoundUp4(item->GetRecordSize());
        std::memset(end, 0, static_cast<size_t>(next - end));
        itemStart = next;
    }
    return 1;
}

void* CDynDlgTemplate::Build() {
    // One block at a time: a second Build answers null until the first is freed, which keeps the
    // pointer already given out valid.
    if (m_block) return nullptr;
    int size = GetTemplateSize();
    void* handle = nullptr;
    void* block = DlgTemplateBlockAlloc(static_cast<size_t>(size), handle);
    if (!block) return nullptr;
    if (!WriteTemplate(block)) {
        DlgTemplateBlockFree(handle);
        return nullptr;
    }
    m_blockHandle = handle;
    m_block = block;
    return block;
}

// Repeated calls are harmless, since the handle is null after the first. The pointer from Build
// ends here.
void CDynDlgTemplate::FreeTemplate() {
    DlgTemplateBlockFree(m_blockHandle);
    m_blockHandle = nullptr;
    m_block = nullptr;
}

void CDynDlgTemplate::Clear() {
    // Frees the block so that Build can run again on the emptied template.
    FreeTemplate();
    m_items.clear();
    m_style = m_exStyle = 0;
    m_itemCount = 0;
    m_x = m_y = m_cx = m_cy = 0;
    m_pointSize = 0;
    m_menu.clear();
    m_className.clear();
    m_title.clear();
    m_face.clear();
}
