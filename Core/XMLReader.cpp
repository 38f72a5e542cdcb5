// CXML::LoadFile: reading the file (or taking the caller's text) and the one-pass parse loop.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Core/AsciiChar.h"
#include "Core/FileUtil.h"
#include "Core/Log.h"
#include "Core/MsgBox.h"
#include "Core/StrUtil.h"
#include "Core/XML.h"
#include "Core/XMLText.h"

namespace {
// '/', '!' and '?' count as name characters so that ReadTag() gets "/a", "br/" or "!--" in one
// piece. strchr() also finds a string's own zero, so without the test c != 0 the end of the text
// would pass as a name character and ReadTag()'s loop would never end, as Take() does not move
// there.
bool IsTagNameChar(char c) {
    return AsciiIsAlpha(c) || AsciiIsDigit(c) || (c != 0 && std::strchr("-._:/?!", c) != nullptr);
}
bool IsAttrNameChar(char c) {
    return AsciiIsAlpha(c) || AsciiIsDigit(c) || (c != 0 && std::strchr("-._:", c) != nullptr);
}
}  // namespace

// One parse of one text. The cursor only ever moves onto a character that is not the terminating
// zero, so nothing beyond the text is read.
class CXMLParser {
public:
    // m_length reaches to the first zero byte, so a file with a zero inside is parsed only up to
    // there. The text is not copied: it must stay alive until Run() returns.
    CXMLParser(CXML& xml, const char* text, CXML::Callback callback, void* user)
        : m_xml(xml), m_p(text), m_length(static_cast<long>(std::strlen(text))), m_callback(callback), m_user(user) {}

    int Run();

private:
    // Consumes the next character and counts it; at the end of the text 0, and nothing moves.
    char Take() {
        const char c = *m_p;
        if (c) {
            ++m_p;
            ++m_xml.m_col;
            ++m_xml.m_pos;
        }
        return c;
    }
    void Skip(int n) {
        m_p += n;
        m_xml.m_col += n;
        m_xml.m_pos += n;
    }
    void NewLine() {
        ++m_xml.m_line;
        m_xml.m_col = 0;
    }
    // m_event is both what the callback sees and the parser's own state: Run() picks Content() or
    // Markup() by it for the next character. A negative result travels up through the callers and
    // ends the loop; without a callback each event counts as accepted.
    int Event(XMLEvent e) {
        m_xml.m_event = e;
        return m_callback ? m_callback(&m_xml, m_user) : 0;
    }
    int Syntax(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    int UnexpectedEnd(const char* from) { return Syntax("Unexpected end of text in '%-.50s'", from); }
    int MissingClosingQuote() {
        return Syntax("Value for attribute '%s' is  missing closing quote", m_xml.m_attrName);
    }

    void Progress();
    int Content(char c);
    int Markup(char c);
    int ReadTag(const char* lt);
    int CloseNamedTag(const char* lt);
    int SkipDeclaration();
    int ReadAttribute(const char* blank);
    int SelfCloseAfterAttribute();
    int ReportOpenTags();

    CXML& m_xml;
    const char* m_p;  // the next character
    long m_length;
    CXML::Callback m_callback;
    void* m_user;
    long m_progressStep = 0;
    long m_nextProgress = 0;
    bool m_inTag = false;            // between a tag's '<' and its '>'
    const char* m_tagStart = "";     // the '<' of the tag being read
    std::string m_tagName;           // the name read at that '<'
};

// Records the message and returns the error code, so a caller can leave with it at once. The
// "%-.50s" in the formats cuts the quoted text at 50 characters.
int CXMLParser::Syntax(const char* fmt, ...) {
    CTxt msg;
    va_list args;
    va_start(args, fmt);
    msg.FormatV(fmt, args);
    va_end(args);
    m_xml.AddErr(msg);
    return XML_ERR_SYNTAX;
}

// Makes at most one call however far the cursor has jumped: if a long attribute brings m_pos from
// 90 to 450 with a step of 100, the threshold goes from 100 to 500 and one call follows. m_length
// cannot be 0 here, as Run() has just taken a character.
void CXMLParser::Progress() {
    if (!m_xml.m_progress || m_xml.m_pos < m_nextProgress) return;
    while (m_nextProgress <= m_xml.m_pos) m_nextProgress += m_progressStep;
    m_xml.m_progress(static_cast<float>(m_xml.m_pos) * 100.0f / static_cast<float>(m_length), m_xml.m_fileName);
}

int CXMLParser::Run() {
    m_xml.m_line = 1;
    m_xml.m_col = m_xml.m_pos = 0;
    m_xml.m_event = XML_EV_TAG_OPEN;  // outside any tag, not collecting content
    if (m_xml.m_progress) {
        // A step is a 200th of the text but at least 100 characters: 50000 characters give 250,
        // while 10000 give 100 rather than 50.
        m_progressStep = m_length / 200 > 100 ? m_length / 200 : 100;
        m_nextProgress = m_progressStep;
        m_xml.m_progress(-1.0f, m_xml.m_fileName);
    }
    int result = 0;
    while (*m_p) {
        const char c = Take();
        Progress();
        result = m_xml.m_event == XML_EV_CONTENT ? Content(c) : Markup(c);
        if (result < 0) break;
        if ((m_xml.m_flags & XML_FLG_STOP_AT_NODE_TOP) && m_xml.m_nodeTop) {
            LOGTRACE("XML", 0, "Exit after creating requested hook node");
            break;
        }
    }
    // Runs after an error too, adding its message to the earlier one. With
    // XML_FLG_STOP_AT_NODE_TOP open tags are expected, so the flag alone suppresses the report.
    if (m_xml.m_depth > 0 && !(m_xml.m_flags & XML_FLG_STOP_AT_NODE_TOP)) result = ReportOpenTags();
    return result;
}

int CXMLParser::ReportOpenTags() {
    CTxt msg;
    const long depth = m_xml.m_depth > XML_MAX_DEPTH ? XML_MAX_DEPTH : m_xml.m_depth;
    if (depth == 1) {
        msg.Format("Tag not closed: %s", m_xml.m_tags[0].name);
    } else {
        msg.Format("%ld Tag(s) not closed:\n", depth);
        for (long i = 0; i < depth; ++i) {
            if (i > 0) msg += ", ";
            msg += m_xml.m_tags[i].name;
        }
    }
    m_xml.AddErr(msg);
    return XML_ERR_SYNTAX;
}

int CXMLParser::Content(char c) {
    switch (c) {
        case '<': {
            // At depth 0 no tag owns the text, so what was collected there, such as the line break
            // after a "?xml" declaration, passes without an event.
            if (m_xml.m_depth >= 1) {
                const int result = Event(XML_EV_CONTENT);
                if (result < 0) return result;
            }
            return ReadTag(m_p - 1);
        }
        // The '&' is already taken, so n counts only what follows: "&lt;" adds '<' and skips 3,
        // while "& b" adds the '&' and goes on at the blank. A decoded '<' goes straight into the
        // text and so cannot begin a tag.
        case '&': {
            char value = 0;
            const int n = XmlDecodeEntity(m_p, &value);
            if (n < 0) return UnexpectedEnd(m_p - 1);
            if (n == 0) {
                m_xml.m_text += '&';
            } else {
                m_xml.m_text += value;
                Skip(n);
            }
            return 0;
        }
        case '\n':
            NewLine();
            m_xml.m_text += c;
            return 0;
        default:
            m_xml.m_text += c;
            return 0;
    }
}

// Handles the inside of a tag and also the text after a closing tag up to the next '<'. m_inTag
// tells the two apart: blanks and slashes have a meaning only while it is set.
int CXMLParser::Markup(char c) {
    XML_TAGITEM* curr = m_xml.GetCurrTag();
    switch (c) {
        case ' ':
        case '\t':
            if (!m_inTag || !curr) return 0;
            if (curr->name[0] == '!' || curr->name[0] == '?') return SkipDeclaration();
            return ReadAttribute(m_p - 1);
        case '\n':
            NewLine();
            return 0;
        // A slash behind a blank or a value is taken by ReadAttribute(). This case is for one that
        // follows a line break after the tag's name, and it closes the current tag without
        // comparing names.
        case '/': {
            if (!m_inTag || !curr) return 0;
            int result = Event(XML_EV_TAG_END);
            if (result < 0) return result;
            const char next = Take();
            if (next == 0) return UnexpectedEnd(m_tagStart);
            if (next != '>') return Syntax("Invalid character '%c' after tag closing slash in '%-.50s'", next, m_tagStart);
            result = Event(XML_EV_TAG_CLOSE);
            if (result < 0) return result;
            m_xml.CloseTag();
            m_inTag = false;
            return 0;
        }
        case '<':
            return ReadTag(m_p - 1);
        case '>': {
            if (!curr) return 0;
            m_inTag = false;
            const int result = Event(XML_EV_TAG_END);
            if (result < 0) return result;
            m_xml.StartContent();
            return 0;
        }
        default:
            return 0;  // text outside content and stray characters inside a tag
    }
}

// Reads the name with its slashes and derives the kind of tag from them: "/a" closes, "br/" opens
// and closes at once, "a" opens and leaves attributes and '>' to Markup(). lt is kept for the
// messages.
int CXMLParser::ReadTag(const char* lt) {
    m_inTag = true;
    m_tagStart = lt;
    m_tagName.clear();
    while (IsTagNameChar(*m_p)) m_tagName += Take();  // the character that ends the name stays
    const bool closing = !m_tagName.empty() && m_tagName[0] == '/';
    if (closing) m_tagName.erase(0, 1);
    if (m_tagName.empty()) return Syntax("Missing tag in '%-.50s'", lt);
    const char first = m_tagName[0];
    if (!AsciiIsAlpha(first) && !AsciiIsDigit(first) && first != '?' && first != '!')
        return Syntax("Tag contains invalid character '%c' in '%-.50s'", first, lt);
    const size_t slash = m_tagName.find('/');
    bool selfClosing = false;
    // The slash may only come last: in "br/" it is at 2, and 2 + 1 equals the length 3, so it is
    // cut off. In "a/b" it is at 1, 2 is below 3, and the message names the 'b'. A leading slash
    // is gone by now.
    if (slash != std::string::npos) {
        if (slash + 1 < m_tagName.size())
            return Syntax("Invalid character '%c' after tag closing slash in '%-.50s'", m_tagName[slash + 1], lt);
        m_tagName.pop_back();
        selfClosing = true;
        if (Take() == 0) return UnexpectedEnd(lt);  // the '>' that ended the name
    }
    if (!closing) {
        if (!m_xml.AddTag(m_tagName.c_str())) return XML_ERR_SYNTAX;
        const int result = Event(XML_EV_TAG_OPEN);
        if (result < 0) return result;
    }
    if (closing || selfClosing) {
        m_inTag = false;
        // A closing tag's '>' is taken as it comes: only the end of the text is refused.
        if (closing && Take() == 0) return UnexpectedEnd(lt);
        return CloseNamedTag(lt);
    }
    return 0;
}

// The checks shared by closing tags and tags that close themselves; content is not collected after.
int CXMLParser::CloseNamedTag(const char* lt) {
    XML_TAGITEM* curr = m_xml.GetCurrTag();
    if (!curr) return Syntax("Closing Tag has no parent in '%-.50s'", lt);
    if (StrCmpNoCase(curr->name, m_tagName.c_str(), 1) != 0)
        return Syntax("Closing Tag mismatch, expected '%s' in '%-.50s'", curr->name, lt);
    // The event comes before CloseTag(), so the callback still finds the tag as the current one.
    const int result = Event(XML_EV_TAG_CLOSE);
    if (result < 0) return result;
    m_xml.CloseTag();
    return 0;
}

// A declaration or comment: skipped through its '>', ended and popped without a closing event.
int CXMLParser::SkipDeclaration() {
    for (;;) {
        const char c = Take();
        if (c == 0) return 0;  // the text ends inside it: it is reported as not closed
        if (c == '\n') NewLine();
        if (c == '>') break;
    }
    m_inTag = false;
    const int result = Event(XML_EV_TAG_END);
    if (result < 0) return result;
    m_xml.CloseTag();
    m_xml.StartContent();
    return 0;
}

int CXMLParser::ReadAttribute(const char* blank) {
    char* name = m_xml.m_attrName;
    name[0] = 0;
    while (*m_p == ' ' || *m_p == '\t' || *m_p == '\r' || *m_p == '\n') Take();  // no line counted here
    if (*m_p == '/') return SelfCloseAfterAttribute();
    // The '>' is left in place: Run() passes it to Markup(), which ends the tag.
    if (*m_p == '>' || *m_p == 0) return 0;
    int length = 0;
    for (;;) {
        const char c = Take();
        if (c == 0) return MissingClosingQuote();
        if (c == '=') break;
        if (!IsAttrNameChar(c)) return Syntax("Attribute contains invalid character '%c' in '%-.50s'", c, blank);
        // Checked before the write: the longest name fills the indices 0 to XML_MAX_ATTR_NAME - 1
        // and its zero goes to index XML_MAX_ATTR_NAME, so m_attrName needs one byte more than the
        // limit. The zero follows each character because MissingClosingQuote() may print a name
        // half read.
        if (length >= XML_MAX_ATTR_NAME)
            return Syntax("Attribute name is too long (max %d) in '%-.50s'", XML_MAX_ATTR_NAME, blank);
        name[length++] = c;
        name[length] = 0;
    }
    const char quote = Take();
    if (quote == 0) return MissingClosingQuote();
    if (quote != '"' && quote != '\'') return Syntax("Value is missing opening quote, found '%c' in '%-.50s'", quote, blank);
    // m_text serves values and content alike. The content before a nested tag was reported when
    // its '<' came, so clearing is possible here; the callback must take the value during
    // XML_EV_ATTR, since the next value clears it.
    std::string& value = m_xml.m_text;
    value.clear();
    for (;;) {
        const char c = Take();
        if (c == 0) return MissingClosingQuote();
        // Only the kind of quote that opened the value ends it, so the other kind can stand
        // inside.
        if (c == quote) break;
        if (c == '&') {
            char decoded = 0;
            const int n = XmlDecodeEntity(m_p, &decoded);
            if (n < 0) return MissingClosingQuote();
            if (n == 0) {
                value += '&';
            } else {
                value += decoded;
                Skip(n);
            }
        } else if (c == '\\') {  // an escaped character, a quote too, goes in with its backslash
            value += c;
            const char escaped = Take();
            if (escaped == 0) return MissingClosingQuote();
            value += escaped;
        } else {
            value += c;
        }
    }
    const int result = Event(XML_EV_ATTR);
    if (result < 0) return result;
    if (*m_p == '/') return SelfCloseAfterAttribute();
    return 0;
}

// "/>" after an attribute (or after the blanks of a tag): events 3 and 4, then content is collected.
int CXMLParser::SelfCloseAfterAttribute() {
    // Unlike "<b/>", which goes through CloseNamedTag(), "<b x="1"/>" ends here with content on
    // again, so text behind it counts for the tag around it.
    Take();  // the '/'
    if (Take() == 0) return UnexpectedEnd(m_tagStart);
    m_inTag = false;
    XML_TAGITEM* curr = m_xml.GetCurrTag();
    if (!curr) return Syntax("Closing Tag has no parent in '%-.50s'", m_tagStart);
    if (StrCmpNoCase(curr->name, m_tagName.c_str(), 1) != 0)
        return Syntax("Closing Tag mismatch, expected '%s' in '%-.50s'", curr->name, m_tagStart);
    int result = Event(XML_EV_TAG_END);
    if (result < 0) return result;
    result = Event(XML_EV_TAG_CLOSE);
    if (result < 0) return result;
    m_xml.CloseTag();
    m_xml.StartContent();
    return 0;
}

// The caller's text is parsed in place; a file is read into buffer, which the parser points into
// until Run() returns. A failed read leaves early, because ReadWholeFile() handles its own error
// box, and then no progress call is made.
int CXML::LoadFile(const char* pathOrText, Callback callback, void* user) {
    std::unique_ptr<char, FreeDeleter> buffer;
    const char* text = nullptr;
    if (m_flags & XML_FLG_TEXT_IN_MEMORY) {
        text = pathOrText ? pathOrText : "";
        Clear();
        char name[64];
        snprintf(name, sizeof name, "(%d Bytes RAM, %p)", static_cast<int>(std::strlen(text)),
                 static_cast<const void*>(text));
        SetFileName(name);
    } else {
        const int result = ReadWholeFile(pathOrText ? pathOrText : "", buffer);
        if (result < 0) return result;
        text = buffer.get();
    }
    const int result = CXMLParser(*this, text, callback, user).Run();
    buffer.reset();
    if (!(m_flags & XML_FLG_NO_ERROR_BOXES)) ShowBoxes(m_errors, 0, "XML Error", KLX_MB_OK | KLX_MB_ICONERROR);
    if (m_flags & XML_FLG_WARNING_BOXES) ShowBoxes(m_warnings, 0, "XML Warning", KLX_MB_OK | KLX_MB_ICONWARNING);
    // 200 marks the end, also after a syntax error; -1 came at the start and percentages in
    // between.
    if (m_progress) m_progress(200.0f, m_fileName);
    return result;
}

// The file into a zero-filled buffer of its size + 10 bytes. The checks before the buffer exists
// leave the lists of the last parse as they are and add to them; a failure's boxes show only what
// this call recorded.
int CXML::ReadWholeFile(const char* path, std::unique_ptr<char, FreeDeleter>& buffer) {
    int firstNew = m_errors.GetSize();
    SetFileName(path);  // the messages name the file they are about
    CTxt msg;
    int result = 0;
    const int size = FileSize(path);
    if (size < 0) {
        msg.Format("LoadFile: File '%s' does not exist", path);
        result = XML_ERR_NO_FILE;
    } else if (size == 0) {
        msg.Format("LoadFile: File '%s' is empty", path);
        result = XML_ERR_EMPTY;
    } else {
        // fread() fills at most size bytes, so the 10 behind them stay zero and end the text for
        // strlen() and the parser.
        buffer.reset(static_cast<char*>(std::calloc(static_cast<size_t>(size) + 10, 1)));
        if (!buffer) {
            msg.Format("LoadFile: Out of memory, file '%s' (%d bytes)", path, size);
            result = XML_ERR_NO_MEMORY;
        }
    }
    if (result == 0) {
        Clear();
        firstNew = 0;
        SetFileName(path);
        FILE* f = std::fopen(path, "rb");
        if (!f) {
            msg.Format("LoadFile: Cannot open file '%s' (%s)", path, std::strerror(errno));
            result = XML_ERR_CANNOT_OPEN;
        } else {
            const size_t got = std::fread(buffer.get(), 1, static_cast<size_t>(size), f);
            std::fclose(f);
            if (got < static_cast<size_t>(size)) {
                // The number after "Read error" is the count of bytes read, not an error code.
                msg.Format("LoadFile: Read error %d, file '%s' (%d bytes)", static_cast<int>(got), path, size);
                result = XML_ERR_READ;
            }
        }
    }
    if (result < 0) {
        buffer.reset();
        AddErr(msg);
        if (!(m_flags & XML_FLG_NO_ERROR_BOXES)) ShowBoxes(m_errors, firstNew, "XML Error", KLX_MB_OK | KLX_MB_ICONERROR);
    }
    return result;
}
