// CXML's state: the tag stack, the recorded messages and the accessors' fields.
#include "Core/XML.h"

#include <cstring>

#include "Core/Log.h"
#include "Core/MsgBox.h"

CXML::CXML() { Clear(); }

CXML::~CXML() { Clear(); }

void CXML::Clear() {
    m_line = m_col = m_pos = 0;
    m_depth = 0;
    m_currTag = nullptr;
    m_nodeTop = nullptr;
    // Zeroing empties every name, which is what marks a slot as free for AddTag.
    std::memset(m_tags, 0, sizeof m_tags);
    m_attrName[0] = 0;
    m_text.clear();
    m_fileName[0] = 0;
    m_errors.RemoveAll();
    m_warnings.RemoveAll();
}

// Takes the first slot with an empty name. Tags are pushed and popped only at the top, so that
// slot lies just above the innermost open tag, and the depth follows from its index.
XML_TAGITEM* CXML::AddTag(const char* name) {
    if (!name) name = "";
    CTxt msg;
    // A name of exactly 64 characters still fits, since the slot has 65 bytes with the zero.
    if (std::strlen(name) > static_cast<size_t>(XML_MAX_TAG_NAME)) {
        // The name is shown whole unless it is absurdly long (the log keeps lines below 10000 bytes).
        msg.Format("Tagname '%.1000s' is too long (max %d)", name, XML_MAX_TAG_NAME);
        AddErr(msg);
        return nullptr;
    }
    for (int i = 0; i < XML_MAX_DEPTH; ++i) {
        XML_TAGITEM& slot = m_tags[i];
        if (slot.name[0]) continue;
        std::memset(&slot, 0, sizeof slot);
        std::strcpy(slot.name, name);
        if (i == 0) slot.flags |= 0x1;
        m_depth = i + 1;
        m_currTag = &slot;
        return &slot;
    }
    msg.Format("Too many nested tags in '%s' (max depth %d)", name, XML_MAX_DEPTH);
    AddErr(msg);
    return nullptr;
}

// Counts down from the top: at depth 3, up 0 gives m_tags[2] and up 2 gives m_tags[0], the
// outermost tag.
XML_TAGITEM* CXML::GetTag(int up) {
    if (up < 0 || up >= m_depth || m_depth > XML_MAX_DEPTH) return nullptr;
    return &m_tags[m_depth - 1 - up];
}

XML_TAGITEM* CXML::GetCurrTag() {
    if (m_depth > XML_MAX_DEPTH) m_depth = XML_MAX_DEPTH;
    if (m_depth <= 0) return nullptr;
    return &m_tags[m_depth - 1];
}

// The slot must be wiped as well as the depth lowered, or AddTag would take it for occupied.
// Pointers to the popped tag then see an empty slot, so its node and parent must be read before
// this call.
void CXML::CloseTag() {
    if (m_depth <= 0) return;
    if (m_depth > XML_MAX_DEPTH) m_depth = XML_MAX_DEPTH;
    std::memset(&m_tags[m_depth - 1], 0, sizeof(XML_TAGITEM));
    --m_depth;
    m_currTag = m_depth > 0 ? &m_tags[m_depth - 1] : nullptr;
}

// The number is the list's size before the add, plus one, so errors and warnings are counted
// separately from 1. Position and file name are taken as they stand at the call.
int CXML::AddMessage(CTxtArray& list, const char* kind, const char* text) {
    CTxt msg;
    msg.Format("%s#%d:\n%s\n\nLine %ld, Column %ld\nFile %s", kind, list.GetSize() + 1, text ? text : "", m_line,
               m_col, m_fileName);
    // The message goes in as an argument, not as the format, so a '%' from the parsed text is not
    // interpreted.
    LOGTRACE("XML", 0, "%s", static_cast<const char*>(msg));
    list.Add(msg);
    return 0;
}

int CXML::AddErr(const char* text) { return AddMessage(m_errors, "ERROR", text); }

int CXML::AddWarn(const char* text) {
    if (m_flags & XML_FLG_NO_WARNINGS) return 0;
    return AddMessage(m_warnings, "WARNING", text);
}

// Starting at first leaves out earlier entries: with 30 entries and first 5, entries 5 to 16 are
// shown.
void CXML::ShowBoxes(const CTxtArray& list, int first, const char* caption, unsigned style) {
    for (int i = first; i < list.GetSize() && i < first + XML_MAX_ERROR_BOXES; ++i)
        KlxMsgBox(nullptr, list.GetAtTxt(i), caption, style);
}

void CXML::SetFileName(const char* name) {
    if (!name) name = "";
    // The bound leaves room for the zero written below.
    const size_t n = strnlen(name, sizeof m_fileName - 1);  // cut to 259 characters
    std::memcpy(m_fileName, name, n);
    m_fileName[n] = 0;
}

// Empties the previous attribute's name and value so that they cannot run into the content
// collected next.
void CXML::StartContent() {
    m_event = XML_EV_CONTENT;
    m_attrName[0] = 0;
    m_text.clear();
}
