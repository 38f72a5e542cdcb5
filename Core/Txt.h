#pragma once
// CTxt: the owned, growable, zero-terminated text of every interface.
//
// Members that can fail return a negative result and leave their error message in the object
// itself, so the caller tests the result and shows or logs the object's text.
// Buffers come from the COM task allocator in the Windows builds and from malloc natively
// (Core/TaskAlloc.h). Copies are deep.
#include <cstdarg>
#include <cstdio>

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
    CTxt& operator=(CTxt&& other) noexcept;
    CTxt& operator=(const char* text);  // null frees the buffer
    void SetTxt(const char* text);      // the same as operator=
    void SetTxtFixLen(const char* text, int width);  // "%-*.*s", then trailing blanks removed
    CTxt& operator+=(const char* text);
    int AddTxt(const char* text);  // returns the new length
    int Add(char c);               // returns the new length
    int InsertAt(int pos, const char* text);  // pos > length: end; pos < 0: front; returns the length
    int InsertAt(int pos, char c);
    operator const char*() const;  // never null: an unallocated text becomes an allocated empty one
    char* GetData() const { return m_data; }  // null when unallocated
    int GetLength() const { return m_length; }
    int GetCapacity() const { return m_capacity; }  // bytes allocated
    bool IsEmpty() const { return m_length <= 0; }
    bool IsFilled() const { return m_length > 0; }
    char GetAt(int i) const { return m_data[i]; }  // no range test
    char operator[](int i) const { return m_data[i]; }
    void SetAt(int i, char c) { m_data[i] = c; }  // no range test
    void MakeEmpty();  // allocated empty text
    int ReadFromRam(const void* src, int n);  // the n bytes at src up to the first zero; returns n
    static void Shutdown();  // releases the class's shared scratch buffer

    // --- formatting
    int Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    int FormatV(const char* fmt, va_list args);
    int Format(unsigned stringId, ...);  // format text from the program's string table
    int FormatMessageA(const char* source, ...);  // Windows message formatter ("%1" inserts)
    int FormatMessageA(unsigned stringId, ...);
    int GetSysErrMsg();  // the system's text for the thread's last error; returns the length
    int MakeValueTxt(double v, int decimals);
    int MakeHexValue(int v, int digits);
    int GetHex(unsigned long v, int kind);
    int GetHexArray(const unsigned char* bytes, int n);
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
    int RemoveRange(int start, int count);
    int ExtractRange(int first, int last);
    int Trim(char c = ' ');
    int TrimRight(char c = ' ');  // returns how many were removed
    int TrimNum(int brackets);
    int MakeUpper();
    int MakeLower();
    int MakeFixedLength(int n);
    int MakeLength(int n);
    int MaskNonFilename(int replace, const char* extra = nullptr);
    int MaskNonVar(int replace, const char* extra = nullptr);
    int MaskNonPrintable();
    int GetField(const char* src, char delim, int trim);

    // --- searching (0-based positions)
    int FindChar(char c) const;
    int FindCharList(const char* chars) const;
    int FindTextA(const char* text) const;
    static int FindStringArray(const CTxtArray& list, const char* text);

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
    int BinarySave(FILE* f) const;
    int BinaryRead(FILE* f);
    int BinaryRead(const unsigned char* rec);

private:
    char* m_data = nullptr;
    int m_length = 0;
    int m_capacity = 0;
};
