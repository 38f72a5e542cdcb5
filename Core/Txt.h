#pragma once
// CTxt: the owned, growable, zero-terminated text of every interface.
//
// Members that can fail return a negative result and leave their error message in the object
// itself, so the caller tests the result and shows or logs the object's text.
// Buffers come from the COM task allocator in the Windows builds and from malloc natively
// (Core/TaskAlloc.h). Copies are deep.
//
// Allocation: assigning n characters reuses the buffer when it holds n + 2 bytes, else allocates
// exactly n + 2; appending reallocates only when the result does not fit, to exactly the new
// length + 2. A text may hold zero bytes inside its length (a loaded binary file); the members that
// take a const char* stop at its first zero.
#include <cstdarg>
#include <cstddef>
#include <cstdio>

class SPtrArray;  // Core/PtrArray.h
class CTxtArray;  // Core/TxtArray.h

class CTxt {
public:
    CTxt() = default;
    CTxt(const char* text);  // NOLINT: implicit on purpose, texts are passed as const char* everywhere
    CTxt(const CTxt& other);
    CTxt(CTxt&& other) noexcept;
    ~CTxt();

    // --- construction, assignment, access
    void Empty();          // frees the buffer: unallocated empty text
    void ReleaseBuffer();  // the same as Empty
    void Reset();          // forgets the buffer without freeing it (handed to another owner)
    // Copies other, unless it is this very buffer or other is unallocated (then this stays as it was).
    CTxt& operator=(const CTxt& other);
    // Takes other's buffer, whatever it holds (containers and algorithms rely on plain moves).
    CTxt& operator=(CTxt&& other) noexcept;
    CTxt& operator=(const char* text);               // null frees the buffer
    void SetTxt(const char* text);                   // the same as operator=
    void SetTxtFixLen(const char* text, int width);  // "%-*.*s", then trailing blanks removed
    CTxt& operator+=(const char* text);
    int AddTxt(const char* text);             // returns the new length
    int Add(char c);                          // returns the new length
    int InsertAt(int pos, const char* text);  // pos > length: end; pos < 0: front; returns the length
    int InsertAt(int pos, char c);
    // Never null: an unallocated text first becomes an allocated empty one. A const text cannot be
    // allocated and reads as a static empty text instead.
    operator const char*();
    operator const char*() const;
    char* GetData() const { return m_data; }  // null when unallocated
    int GetLength() const { return m_length; }
    int GetCapacity() const { return m_capacity; }  // bytes allocated
    bool IsEmpty() const { return m_length <= 0; }
    bool IsFilled() const { return m_length > 0; }
    char GetAt(int i) const { return m_data[i]; }  // no range test
    char operator[](int i) const { return m_data[i]; }
    void SetAt(int i, char c) { m_data[i] = c; }  // no range test
    void MakeEmpty();                             // allocated empty text
    int ReadFromRam(const void* src, int n);      // the n bytes at src up to the first zero; returns n
    static void Shutdown();  // releases shared scratch memory (formatting keeps none); harmless any time

    // --- formatting (the result holds at most 100000 characters)
    int Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    int FormatV(const char* fmt, va_list args) __attribute__((format(printf, 2, 0)));
    // Format text from the string table of the module holding this code; -1 and an empty text
    // when the id has no string (natively there is no string table).
    int Format(unsigned stringId, ...);
    // The Windows message formatter ("%1" inserts); throws std::bad_alloc when the formatter fails.
    // Natively there is no such formatter: empty text and -1.
    int FormatMessageA(const char* source, ...);
    int FormatMessageA(unsigned stringId, ...);
    // The system's text for the thread's last error (errno natively), its inserts ("%1") filled
    // with insert or left out (Core/SystemTextInserts.h); the length.
    int GetSysErrMsg(const char* insert = nullptr);
    int MakeValueTxt(double v, int decimals);
    int MakeHexValue(int v, int digits);
    int GetHex(unsigned long v, int kind);
    int GetHexArray(const unsigned char* bytes, int n);  // -1 with "GetHexArray(%dBy)" for n outside 1..1000
    int FillChar(char c, int n);
    int FillPlaceHolder(const char* fields, int lenient, char delim);
    int AppendFileLocation(const char* file, int line, const char* fmt = "\r\n(File=%s, Line=%d)");

    // --- editing (new length, or -1 for an empty text, unless said)
    int Replace(char from, char to);  // returns the count
    int ReplaceInText(const char* find, const char* repl);
    int RemoveFromText(const char* find);
    int RemoveChar(char c);
    int RemoveCharList(const char* chars);
    int ExtractChar(const char* chars);
    int RemoveRange(int start, int count);  // -1 start < 0, -2 start >= length, -3 count < 1, -4 empty
    int ExtractRange(int first, int last);  // 1-based; -1 empty, -2/-3 beyond the end, -4 last < first
    int Trim(char c = ' ');
    int TrimRight(char c = ' ');  // returns how many were removed
    int TrimNum(int brackets);
    int MakeUpper();
    int MakeLower();
    int MakeFixedLength(int n);
    int MakeLength(int n);
    // replace 0: the first offending character (0..255, 0 when none); otherwise the position of the
    // first one turned into '_' (-1 when none).
    int MaskNonFilename(int replace, const char* extra = nullptr);
    int MaskNonVar(int replace, const char* extra = nullptr);
    int MaskNonPrintable();
    int GetField(const char* src, char delim, int trim);

    // --- searching (0-based positions)
    int FindChar(char c) const;  // -2 absent, -1 empty text
    int FindCharList(const char* chars) const;
    int FindTextA(const char* text) const;  // ignoring case; -1 absent or unallocated
    // Index of the first element (a CTxt*) equal to text ignoring case, -1 when none.
    static int FindStringArray(const SPtrArray& list, const char* text);

    // --- file paths ('/' and '\\' separators)
    int GetFileTxt(int part, CTxt& out) const;  // 0 drive .. 7 whole path
    static int GetExeName(CTxt& out, int part);
    int MakeFn();
    int MakeFnDOS();
    int MakeFileName(const char* name, const char* ext);
    int MakeFileExt(const char* ext);
    int InsertToFn(const char* text, int dash);
    int AddToFn(const char* text, int dash);
    int IsSameFileTxt(const char* other, int part);
    // Readable dump of a binary file into "<name>-<recordLength>.txt" beside it (records of 1, 2
    // or 4 bytes); 0 with the dump's path as this text, or -1 empty/missing, -2 cannot open, -3
    // read error, with the message as this text.
    int PrintFile(const char* path, int recordLength, int withPos);
    // Every line of the array, each followed by sep ("\r\n" when null); returns the line count.
    int LoadFromArray(CTxtArray* lines, const char* sep);

    // --- conversions (new length)
    int InsertCR();
    int ConvCRLF(int unescape);
    int ConvTxt2XML();
    int ConvHTM2TXT();
    int ConvHex(int toHex);

    // --- files (open, work and close within the call; a failure leaves the message as this text)
    int LoadFromFile(const char* path);
    int SaveToFile(const char* path, int append = 0);
    int SaveToFileCommit(const char* path, int append = 0);
    int GetNextFile(const char* pattern);
    // Binary record: 32-bit little-endian count N = length + 1, then the characters and the zero.
    int BinarySave(FILE* f) const;  // N + 4; -1 count not written, -2 characters not written
    // 0; -1 when a read falls short or N exceeds what the file still holds; -2 for a count below 1
    // or too large for a text. Nothing is allocated for a rejected count; the text is left empty.
    int BinaryRead(FILE* f);
    // From memory: the bytes consumed (N + 4). This form trusts the record's count.
    int BinaryRead(const unsigned char* rec);
    // The same within `available` bytes at rec: -1 when the record does not fit, -2 as above.
    int BinaryRead(const unsigned char* rec, size_t available);

private:
    bool AssignBytes(const char* src, int n);  // the assignment rule
    bool GrowTo(int newLength);                // the append rule; keeps the content
    void FreeBuffer();
    void SetLength(int n) {
        m_length = n;
        m_data[n] = 0;
    }
    int AppendBytes(const char* src, int n);
    int InsertBytes(int pos, const char* src, int n);

    char* m_data = nullptr;
    int m_length = 0;
    int m_capacity = 0;
};
