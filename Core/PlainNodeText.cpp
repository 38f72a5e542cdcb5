// PlainNode's text conversions: XML escapes both ways, a node's decoded content and typed values.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "Core/MsgBox.h"
#include "Core/PlainNode.h"
#include "Core/StrUtil.h"
#include "Core/XMLText.h"

namespace {
// The control character that a backslash followed by c stands for, 0 for none.
char BackslashControl(char c) {
    switch (c) {
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        default:
            // This also covers the terminating zero, so a backslash at the very end of a text
            // forms no pair and the callers never step past the end.
            return 0;
    }
}

int Assign(CTxt& out, const std::string& text) {
    out.ReadFromRam(text.data(), static_cast<int>(text.size()));  // a decoded zero ends the text
    // The length is taken from out, not from text, because it is shorter when a zero cut the text
    // off.
    return out.GetLength();
}

template <class T>
T ValueAt(const void* p) {
    T v;
    // Copying the bytes allows a value at any alignment, which a cast and dereference would not.
    std::memcpy(&v, p, sizeof v);
    return v;
}
}  // namespace

// Escapes character by character and gives backslash pairs no special meaning, unlike Txt2XML. A
// null text counts as empty.
int PlainNode::SaveTxt2XML(CTxt& out, const char* text) {
    std::string escaped;
    for (const char* p = text ? text : ""; *p; ++p) XmlAppendEscaped(escaped, static_cast<unsigned char>(*p));
    return Assign(out, escaped);
}

int PlainNode::Txt2XML(const char* text, CTxt& out) {
    std::string escaped;
    for (const char* p = text ? text : ""; *p; ++p) {
        char c = *p;
        // The increment consumes the letter too, so backslash and t become a single tab. This
        // applies to any text: C:\temp turns into "C:", a tab and "emp".
        if (c == '\\' && BackslashControl(p[1])) c = BackslashControl(*++p);
        XmlAppendEscaped(escaped, static_cast<unsigned char>(c));
    }
    return Assign(out, escaped);
}

// Decodes in a single pass: what has been appended to plain is not looked at again, so a backslash
// that came from an entity and is followed by n stays two characters.
int PlainNode::XML2Txt(const char* text, CTxt& out) {
    std::string plain;
    for (const char* p = text ? text : ""; *p;) {
        if (*p == '&') {
            char value = 0;
            const int n = XmlDecodeEntity(p + 1, &value);
            if (n > 0) {
                plain += value;
                // n counts the characters after the '&', so the '&' itself adds one.
                p += 1 + n;
                continue;
            }
        } else if (*p == '\\' && BackslashControl(p[1])) {
            plain += BackslashControl(p[1]);
            p += 2;
            continue;
        }
        plain += *p++;  // any other character, and an '&' that begins no entity, stays
    }
    return Assign(out, plain);
}

int PlainNode::GetContentBin(CTxt& out) const {
    if (m_content.IsEmpty()) {
        out.Empty();
        return 0;
    }
    return XML2Txt(m_content, out);
}

// Shortens "%f" output: "2.500000" becomes "2.5" and "3.000000" becomes "3".
int PlainNode::SaveBTOASqueeze(CTxt& out, const char* text) {
    const char* p = text ? text : "";
    while (*p == ' ') ++p;
    std::string s(p);
    // The trimming works in place on the string's own buffer, so the string must then be resized
    // to the returned length.
    s.resize(static_cast<size_t>(StrTrimZeros(s.data(), 1)));  // zeros after a point, then a bare point
    return Assign(out, s);
}

// The type alone decides how many bytes are read from value, so it must match the object there.
// Returns the length of out, or -1 for an unknown type, in which case out is left as it was.
int PlainNode::SaveBTOA(const void* value, CTxt& out, XMLPersistDType type, const char* name) {
    char text[512];  // the longest is a double near its maximum in "%f": 317 characters
    switch (type) {
        case XPD_CTXT:
            // Text can have any length and may need escaping, so both text types return here
            // without using the fixed buffer.
            return SaveTxt2XML(out, *static_cast<const CTxt*>(value));
        case XPD_TEXT:
            return SaveTxt2XML(out, static_cast<const char*>(value));
        case XPD_INT8:
            // The int8_t is promoted to int, so "%d" prints its number and not a character.
            snprintf(text, sizeof text, "%d", ValueAt<int8_t>(value));
            break;
        case XPD_INT16:
            snprintf(text, sizeof text, "%d", ValueAt<int16_t>(value));
            break;
        case XPD_INT32:
            snprintf(text, sizeof text, "%d", ValueAt<int32_t>(value));
            break;
        case XPD_INT64:
            snprintf(text, sizeof text, "%" PRId64, ValueAt<int64_t>(value));
            break;
        case XPD_HEX32:
            // Padded to eight digits: 255 gives 000000FF.
            snprintf(text, sizeof text, "%08X", ValueAt<uint32_t>(value));
            break;
        case XPD_UINT8:
            snprintf(text, sizeof text, "%u", ValueAt<uint8_t>(value));
            break;
        case XPD_UINT16:
            snprintf(text, sizeof text, "%u", ValueAt<uint16_t>(value));
            break;
        case XPD_UINT32:
            snprintf(text, sizeof text, "%" PRIu32, ValueAt<uint32_t>(value));
            break;
        case XPD_UINT64:
            snprintf(text, sizeof text, "%" PRIu64, ValueAt<uint64_t>(value));
            break;
        case XPD_FLOAT:
            // "%f" keeps six decimals, so 0.0000001 ends up as "0".
            snprintf(text, sizeof text, "%f", static_cast<double>(ValueAt<float>(value)));
            return SaveBTOASqueeze(out, text);
        case XPD_DOUBLE:
            snprintf(text, sizeof text, "%f", ValueAt<double>(value));
            return SaveBTOASqueeze(out, text);
        case XPD_BOOL8:
            // Any nonzero value counts as TRUE, not just 1.
            snprintf(text, sizeof text, "%s", ValueAt<uint8_t>(value) ? "TRUE" : "FALSE");
            break;
        case XPD_BOOL16:
            snprintf(text, sizeof text, "%s", ValueAt<uint16_t>(value) ? "TRUE" : "FALSE");
            break;
        case XPD_BOOL32:
            snprintf(text, sizeof text, "%s", ValueAt<uint32_t>(value) ? "TRUE" : "FALSE");
            break;
        case XPD_SIGN: {
            const int32_t v = ValueAt<int32_t>(value);
            // Zero has no sign and is written as "?".
            snprintf(text, sizeof text, "%s", v > 0 ? "+" : v < 0 ? "-" : "?");
            break;
        }
        case XPD_SHORT3: {
            const auto* v = static_cast<const unsigned char*>(value);
            // The three values lie two bytes apart with no padding between them.
            snprintf(text, sizeof text, "%d,%d,%d", ValueAt<int16_t>(v), ValueAt<int16_t>(v + 2), ValueAt<int16_t>(v + 4));
            break;
        }
        case XPD_RGB: {
            const auto* v = static_cast<const unsigned char*>(value);
            // The bytes are written in memory order: 255, 128, 0 gives "255,128,0".
            snprintf(text, sizeof text, "%d,%d,%d", v[0], v[1], v[2]);
            break;
        }
        default: {
            CTxt msg;
            msg.Format("Persist: Data Type %d for %s needs to be implemented!", static_cast<int>(type), name ? name : "");
            KlxMsgBox(nullptr, msg, "SaveBTOA", KLX_MB_OK | KLX_MB_ICONERROR);
            return -1;
        }
    }
    out = text;
    return out.GetLength();
}
