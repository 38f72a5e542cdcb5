#pragma once
// One load of a bar file into a bar manager: the three readers (BarFileBinary.cpp,
// BarFileDefinition.cpp, BarFileText.cpp) and the common end of every load (BarFiles.cpp).
//
// Bad lines of text and definition files are skipped as they always were, but never silently: each
// is logged with its line number (the first ones), and the load's message ends with how many were
// skipped and why the first was, or at which line and why the reading stopped. The binary reader
// does the same for records without a valid date and time (a file of zeros holds nothing but
// such records), and tells when the file's size is no whole number of records.
#include "Core/Txt.h"

class CBarMgr;
class CBarMgrData;

class CBarFileLoader {
public:
    static constexpr int kLineBuffer = 100000;  // characters kept of a line (the rest is dropped)

    CBarFileLoader(CBarMgr& mgr, const char* path, CTxt& msg) : m_mgr(mgr), m_path(path), m_msg(msg) {}

    // Whether the lines of text files whose fields are plain (dates and times in the forms read
    // straight as numbers, plain decimals) are read in one pass, which gives exactly what the general
    // reading gives (on unless switched off): tests switch it off to compare the two.
    static void SetPlainLines(bool on);

    // Each fills the manager's (emptied) bar list: 0, or a negative result with the message.
    int ReadBinary();
    int ReadDefinition();
    int ReadText(int byLine);
    // The common end: sort, smoothing, identity from the file name, message. Returns the count.
    int Finish();

    // A line (or record, lineNo from 1) that gives no bar and why; a line that ends the reading.
    void Skip(int lineNo, const char* why, const char* text);
    void Stop(int lineNo, const char* why, const char* text);
    // A note on the file as a whole ("" none), ahead of the skipped and stopped notes.
    void NoteFile(const char* text) { m_fileNote = text; }
    // Appends the skipped and stopped notes to text ("" when every line was read).
    void AppendNotes(CTxt& text) const;
    int GetSkipped() const { return m_skipped; }

private:
    // AddBar with the bar's values; its index, or the out-of-memory result.
    int AddParsedBar(const CBarMgrData& bar, int barNo, int replace, int lineNo);
    void ApplyFileName();
    void NameFromUnderscores(const char* name);
    void NameFromWords(int rule, const char* name);
    int OutOfMemory(int lineNo);

    CBarMgr& m_mgr;
    CTxt m_path;
    CTxt& m_msg;
    const char* m_unit = "line";  // what the numbers count: "line", or "record" in a bmd file
    int m_skipped = 0;
    CTxt m_firstSkipped;  // "line %d: why"
    CTxt m_stopped;       // "line %d: why"
    CTxt m_fileNote;
    bool m_numberedInOrder = false;  // the reader listed the bars in the order of their numbers
};
