/*
 * Turns the text of a strategy input into a list of numbers or a list of texts, and keeps the
 * inputs of a run in an owning list. ParseSpec reads the head first, because the text flag found
 * there decides both the delimiter and the list that AddItem fills. The new input stays in a
 * unique_ptr until the checks have passed, so a failed parse frees it and returns null. AddSpec
 * adds only a finished input to its list, whose Release later deletes it.
 */
#include "bars/StratInputs.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Core/KlxDefs.h"
#include "Core/StrFld.h"
#include "Core/StrUtil.h"
#include "Core/ValueRange.h"

CStratInputs::CStratInputs() {
    ClearValues();
    Rewind();
}

CStratInputs::~CStratInputs() {
    m_owner = nullptr;
    ClearValues();
    m_readPos = 0;
}

int CStratInputs::GetCount() {
    if (m_texts.GetSize() > 0) m_textInput = 1;
    return m_textInput ? m_texts.GetSize() : m_values.GetSize();
}

float CStratInputs::GetValue(int i) {
    // GetCount() has to run before m_textInput is tested, since it may set that flag: with one
    // text and three numbers stored, GetValue(0) gives EMPTY_VALUE.
    if (i < 0 || i >= GetCount() || m_textInput) return EMPTY_VALUE;
    return m_values.GetAt(i);
}

int CStratInputs::Rewind() {
    m_readPos = 0;
    return GetCount();
}

// Leaves m_texts and the text flag as they are.
void CStratInputs::ClearValues() {
    m_values.RemoveAll();
    m_current = 0;
}

void CStratInputs::SortValues() { m_values.Sort(); }

void CStratInputs::AddValue(float v) { m_values.AddIfNew(v); }

int CStratInputs::AddText(const char* text) { return m_texts.AddIfNew(text ? text : ""); }

// Keeps the bit pattern, not a rounded integer: 1.0f is stored as 0x3F800000, and GetCurrent()
// turns it back unchanged.
void CStratInputs::SetCurrent(float v) { m_current = std::bit_cast<uint32_t>(v); }

float CStratInputs::GetCurrent() const { return std::bit_cast<float>(m_current); }

namespace {

// Adds one value item; false with msg when the input would hold too many values.
bool AddItem(CStratInputs& input, const std::string& item, const char* inputText, CTxt& msg) {
    if (item.empty()) return true;
    if (input.m_textInput && item.find('>') == std::string::npos) {
        // A full list refuses only a text it doesn't hold yet; a repeated one would not make it
        // longer.
        if (input.m_texts.GetSize() >= kMaxStratInputValues && input.m_texts.FindString(item.c_str()) < 0) {
            msg.Format("Too many values (more than %d) in %s", kMaxStratInputValues, inputText);
            return false;
        }
        input.AddText(item.c_str());
        return true;
    }
    return AddValueItem(item.c_str(), input.m_values, kMaxStratInputValues, inputText, msg) >= 0;
}

}  // namespace

CStratInputs* ParseSpec(const char* inputText, CTxt& msg) {
    if (!inputText) inputText = "";
    auto input = std::make_unique<CStratInputs>();
    // atoi stops at the first character that is not a digit, so "11/PercentIn|30,40" gives 11; a
    // text without a leading number gives 0.
    input->m_number = std::atoi(inputText);

    const char* bar = std::strchr(inputText, '|');
    // Without a '|' the whole text is the head and the values are empty, which ends in one of the
    // missing-value messages below.
    const std::string head(inputText, bar ? static_cast<size_t>(bar - inputText) : std::strlen(inputText));
    strfldTxt(head.c_str(), '/', 2, 0, input->m_name);
    CTxt marker;
    strfldTxt(head.c_str(), '/', 3, 0, marker);
    if (StrCmpNoCase(marker, "ParTxt", 1) == 0) input->m_textInput = 1;
    const char delim = input->m_textInput ? '|' : ',';

    input->m_valuesTxt = bar ? bar + 1 : "";
    input->m_values.SetSizeInit(100);
    // at walks through the buffer of m_valuesTxt, so that text must not change during the loop.
    const char* at = input->m_valuesTxt.GetData() ? static_cast<const char*>(input->m_valuesTxt) : "";
    for (;;) {
        const char* end = std::strchr(at, delim);
        const std::string item(at, end ? static_cast<size_t>(end - at) : std::strlen(at));
        if (!AddItem(*input, item, inputText, msg)) return nullptr;
        // The last item has no delimiter after it and is therefore added before the loop ends.
        if (!end) break;
        at = end + 1;
    }

    if (input->m_textInput && input->m_texts.GetSize() == 0) {
        msg.Format("Missing Strategy Text Input Value(s) in %s", inputText);
        return nullptr;
    }
    if (!input->m_textInput && input->m_values.GetSize() == 0) {
        msg.Format("Missing Strategy Input Value(s) in %s", inputText);
        return nullptr;
    }
    if (!input->m_textInput) input->SortValues();
    input->m_spec = inputText;
    return input.release();
}

CStratInputList::~CStratInputList() { Release(); }

void CStratInputList::Release() {
    for (int i = 0; i < GetSize(); ++i) delete GetAt(i);
    // Emptying the list after the deletes keeps the destructor, or a second Release, from deleting
    // the same inputs again.
    RemoveAll();
}

CStratInputs* CStratInputList::AddSpec(const char* inputText, CTxt& msg) {
    CStratInputs* input = ParseSpec(inputText, msg);
    if (!input) return nullptr;
    input->m_owner = this;
    Add(input);
    return input;
}
