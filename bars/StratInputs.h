#pragma once
// CStratInputs: one strategy input of a backtest run, parsed from its input text; CStratInputList:
// the inputs of a run.
//
// Grammar of an input text: head '|' values.
//   head   "<number>/<name>[/ParTxt]": the number is the text's leading integer, the name field 2
//          of the head split at '/'; ParTxt as field 3 (any case) makes a text input.
//   values everything after the first '|': items separated by ',' (by '|' for a text input, whose
//          texts may therefore not hold a '|'). An item with '>' is a range a>b/step and gives
//          numbers (Core/ValueRange.h); any other item is a text (text input) or a number.
// "11/PercentIn|30,40" is input 11 with 30 and 40; "3/Len|5>20/5" gives 5, 10, 15, 20;
// "7/Mode/ParTxt|Fast|Slow" is a text input with Fast and Slow. Empty items are skipped.
#include <cstdint>

#include "Core/PtrArray.h"
#include "Core/Txt.h"
#include "Core/TxtArray.h"

class CStratInputList;

class CStratInputs {
public:
    CStratInputs();
    ~CStratInputs();
    CStratInputs(const CStratInputs&) = delete;
    CStratInputs& operator=(const CStratInputs&) = delete;

    // The number of values; an input that holds any text value becomes (and counts as) a text input.
    int GetCount();
    // Numeric value i; EMPTY_VALUE for i outside 0 .. GetCount() - 1 and for a text input.
    float GetValue(int i);
    int Rewind();  // read position 0; returns GetCount()
    void ClearValues();  // no numeric values, current value 0
    void SortValues();   // numeric values ascending
    void AddValue(float v);         // appended unless an equal value is present
    int AddText(const char* text);  // appended unless present ignoring case; 1 when added
    // The current value of the run, kept as the bits of a float (as event records carry it).
    void SetCurrent(float v);
    float GetCurrent() const;

    CTxt m_spec;        // the whole input text, after a successful parse
    CTxt m_valuesTxt;   // the input text after the first '|'
    CTxt m_name;
    int32_t m_textInput = 0;  // 1: the values are texts (ParTxt)
    int32_t m_number = -1;    // the input's number; -1 until parsed
    SFltArray m_values;       // distinct, ascending after a parse
    CTxtArray m_texts;        // distinct ignoring case, in the text's order
    uint32_t m_current = 0;   // float bits of the current value
    int32_t m_readPos = 0;
    CStratInputList* m_owner = nullptr;
};

// Values one input may hold (more is refused with a message).
constexpr int kMaxStratInputValues = 10000;

// A new input from its text, or null with msg: "Missing Strategy Input Value(s) in %s",
// "Missing Strategy Text Input Value(s) in %s" or "Too many values (more than %d) in %s".
CStratInputs* ParseSpec(const char* inputText, CTxt& msg);

// The inputs of a run, owned by the list.
class CStratInputList : public CTypedPtrArray<SPtrArray, CStratInputs*> {
public:
    CStratInputList() = default;
    ~CStratInputList() override;
    void Release();  // deletes every input and empties the list
    // ParseSpec, then the input joins this list; the input, or null with msg.
    CStratInputs* AddSpec(const char* inputText, CTxt& msg);
};
