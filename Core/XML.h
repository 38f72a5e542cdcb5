#pragma once
// CXML: a one-pass, callback-driven reader of XML-like text.
//
// The reader builds nothing itself: it walks the text once, keeps a stack of the open tags (at
// most 20 deep) and calls the caller's function at each event (see XMLEvent). It checks a fixed set
// of syntax rules; the first broken rule ends the parse with XML_ERR_SYNTAX and is recorded as a
// numbered message with line and column, written to the log (category "XML") and, at the end of
// LoadFile, shown in message boxes (Core/MsgBox.h) unless XML_FLG_NO_ERROR_BOXES is set.
//
// It reads a whole file first, or (XML_FLG_TEXT_IN_MEMORY) works on a zero-terminated text that the
// caller holds, without copying or changing it. Reading never goes beyond the text's terminating
// zero: a text that ends inside a tag, an attribute or an entity ends with an error.
//
// Entities decoded in content and attribute values: &lt; &gt; &amp; &apos; &quot; and "&#x" with two
// hexadecimal characters and a fifth character taken as the ';'. An '&' that begins none of them is
// kept as an ordinary character.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "Core/TxtArray.h"

// Event values passed to the callback (GetXMLEvent). The event is also the reader's mode: while it
// holds XML_EV_CONTENT the reader is collecting content.
enum XMLEvent {
    XML_EV_TAG_OPEN = 0,   // a tag was pushed: GetCurrTag, GetTag(1) (its parent), GetDepth
    XML_EV_ATTR = 1,       // an attribute of the open tag: GetAttrID, GetAttrTxt (entities decoded)
    XML_EV_CONTENT = 2,    // content of the innermost tag, up to the next '<': GetAttrTxt
    XML_EV_TAG_END = 3,    // the opening tag (or declaration) ended: GetCurrTag
    XML_EV_TAG_CLOSE = 4,  // the innermost tag was closed: GetCurrTag (popped after the call)
};

// Option bits (SetFlg). Other bits are left to the callbacks.
constexpr long XML_FLG_NO_ERROR_BOXES = 0x1;     // recorded errors are not shown at the end
constexpr long XML_FLG_WARNING_BOXES = 0x2;      // recorded warnings are shown at the end
constexpr long XML_FLG_STOP_AT_NODE_TOP = 0x8;   // stop once the node top is set; no "not closed" check
constexpr long XML_FLG_NO_WARNINGS = 0x20;       // AddWarn records nothing
constexpr long XML_FLG_TEXT_IN_MEMORY = 0x1000;  // LoadFile's first argument is the text itself

// Results of LoadFile; a callback's own negative result at any event is passed on as it is.
constexpr int XML_ERR_NO_FILE = -1;      // the file is missing (or the path empty)
constexpr int XML_ERR_NO_MEMORY = -2;    // no memory for the file
constexpr int XML_ERR_CANNOT_OPEN = -3;  // the file cannot be opened
constexpr int XML_ERR_READ = -4;         // fewer bytes read than the file's size
constexpr int XML_ERR_EMPTY = -5;        // the file is empty
constexpr int XML_ERR_SYNTAX = -103;     // a syntax error, a tag that cannot be pushed, tags left open

constexpr int XML_MAX_DEPTH = 20;       // open tags at most
constexpr int XML_MAX_TAG_NAME = 64;    // characters of a tag name
constexpr int XML_MAX_ATTR_NAME = 63;   // characters of an attribute name
constexpr int XML_MAX_ERROR_BOXES = 12; // boxes shown at the end of a parse, per list

// One open tag. A slot is free when its name is empty.
struct XML_TAGITEM {
    char name[XML_MAX_TAG_NAME + 1];  // zero-filled
    void* node;                       // two slots that belong to the callback (a tree builder keeps
    void* parent;                     // the node it built for the tag and that node's parent there)
    uint16_t flags;                   // 0x1: the outermost tag (set by AddTag); other bits: the callback's
};

class CXML {
public:
    // Called at every event with this reader and the caller's pointer; a negative result ends the
    // parse at once and becomes LoadFile's result (unless tags are left open: XML_ERR_SYNTAX).
    using Callback = int (*)(CXML* xml, void* user);
    // Progress: -1 before the first character, the percentage read about 200 times at most, 200 at
    // the end. fileName is GetFileName.
    using ProgressFn = int (*)(float percent, char* fileName);

    CXML();
    virtual ~CXML();
    CXML(const CXML&) = delete;
    CXML& operator=(const CXML&) = delete;

    // Line, column, position and depth to 0; tag slots, attribute name, text, file name, node top and
    // both message lists emptied. Flags and progress function stay.
    void Clear();

    // Parses a file (or, with XML_FLG_TEXT_IN_MEMORY, the text itself), calling callback (may be
    // null: the text is only checked) at each event. 0 or a negative code (XML_ERR_...).
    int LoadFile(const char* pathOrText, Callback callback, void* user);

    // Pushes a tag; null after recording "Tagname '%s' is too long (max 64)" or "Too many nested
    // tags in '%s' (max depth 20)".
    XML_TAGITEM* AddTag(const char* name);
    XML_TAGITEM* GetTag(int up);  // 0 the innermost open tag, 1 its parent ...; null beyond the depth
    XML_TAGITEM* GetCurrTag();    // the innermost open tag; null at depth 0
    void CloseTag();              // pops the innermost tag; nothing at depth 0

    // Record a numbered message with line, column and file name ("ERROR#n:" / "WARNING#n:"); 0.
    int AddErr(const char* text);
    int AddWarn(const char* text);
    const CTxtArray& GetErrors() const { return m_errors; }
    const CTxtArray& GetWarnings() const { return m_warnings; }

    char* GetAttrID() { return m_attrName; }        // name of the attribute just read
    char* GetAttrTxt() { return m_text.data(); }    // value just read, or the content just read
    char* GetFileName() { return m_fileName; }      // the path, or "(%d Bytes RAM, %p)" for a text
    long GetDepth() const { return m_depth; }
    long GetFlg() const { return m_flags; }
    long SetFlg(long flags) { return m_flags = flags; }
    long GetLine() const { return m_line; }
    long GetCol() const { return m_col; }
    XMLEvent GetXMLEvent() const { return m_event; }
    void* GetNodeTop() const { return m_nodeTop; }
    void SetNodeTop(void* node) { m_nodeTop = node; }
    void SetProgressFunc(ProgressFn fn) { m_progress = fn; }

private:
    friend class CXMLParser;  // the parse loop (XMLReader.cpp)

    struct FreeDeleter {
        void operator()(char* p) const { std::free(p); }
    };
    int ReadWholeFile(const char* path, std::unique_ptr<char, FreeDeleter>& buffer);
    int AddMessage(CTxtArray& list, const char* kind, const char* text);
    void ShowBoxes(const CTxtArray& list, int first, const char* caption, unsigned style);
    void SetFileName(const char* name);
    void StartContent();  // collecting content from here: event 2, name and text emptied

    CTxtArray m_errors;
    CTxtArray m_warnings;
    XMLEvent m_event = XML_EV_TAG_OPEN;
    char m_attrName[XML_MAX_ATTR_NAME + 1] = {};
    std::string m_text;  // grows as needed
    char m_fileName[260] = {};
    long m_flags = 0;
    long m_line = 0;
    long m_col = 0;
    long m_pos = 0;
    long m_depth = 0;
    XML_TAGITEM* m_currTag = nullptr;
    XML_TAGITEM m_tags[XML_MAX_DEPTH] = {};
    void* m_nodeTop = nullptr;
    ProgressFn m_progress = nullptr;
};
