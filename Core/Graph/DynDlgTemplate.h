#pragma once
// CDynDlgTemplate: a dialog box described at run time and written as the Windows in-memory dialog
// template (DLGTEMPLATE, the non-extended form), which the window layer hands to the system's
// indirect dialog creation. The program keeps no dialog resources for the dialogs built this way.
//
// Layout of the written block (little-endian):
//   header   style u32, extended style u32, item count u16, x, y, cx, cy i16 (dialog units),
//            menu, window class and caption as UTF-16 texts with their zero (an empty menu or class
//            is one zero character: no menu, the standard dialog class), and with DS_SETFONT in the
//            style the point size u16 and the face as UTF-16 with its zero; zero bytes up to a
//            multiple of 4.
//   items    one record per item, each on a multiple of 4: style u32, extended style u32, x, y,
//            cx, cy i16, identifier u16, window class name and text as UTF-16 with their zero,
//            creation data size u16 and the data; zero bytes up to a multiple of 4.
// Texts given as char are converted from the ANSI code page (Core/TxtUtf16.h).
//
// Allocation failures of the template's own texts throw std::bad_alloc; AddItem answers 0 instead.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDynDlgTemplate {
public:
    // One control of the dialog.
    class CDlgItemTempl {
    public:
        CDlgItemTempl() = default;
        ~CDlgItemTempl() { Clear(); }
        CDlgItemTempl(const CDlgItemTempl&) = delete;
        CDlgItemTempl& operator=(const CDlgItemTempl&) = delete;

        // Stores header values, class name ("Button", "Static", "EDIT", ...), title and a copy of
        // dataSize bytes of creation data (a null class or title is an empty text). 1, or 0 with
        // the item cleared when memory runs out.
        int Set(short x, short y, short cx, short cy, unsigned short id, unsigned long style,
                const char* className, const char* title, unsigned short dataSize, const void* data,
                unsigned long exStyle);
        // 1, or 0 with size 0 when the buffer cannot be allocated.
        int SetClassName(const char* name);
        int SetClassName(const char16_t* name);
        int SetTitle(const char* text);
        int SetTitle(const char16_t* text);
        int SetData(unsigned short size, const void* data);  // size 0: no data; 1, or 0
        void Clear();                                        // header zero, texts and data freed

        // Writes the record without its trailing padding at out; returns the position after the
        // data.
        unsigned char* Write(void* out) const;
        int GetRecordSize() const;  // bytes Write writes

        uint32_t GetStyle() const { return m_style; }
        uint32_t GetExStyle() const { return m_exStyle; }
        uint16_t GetId() const { return m_id; }
        const std::u16string& GetClassName() const { return m_className; }
        const std::u16string& GetTitle() const { return m_title; }
        int GetClassSize() const { return m_classSize; }  // bytes with the zero; 0 when cleared
        int GetTitleSize() const { return m_titleSize; }
        int GetDataSize() const { return static_cast<int>(m_data.size()); }

    private:
        uint32_t m_style = 0;
        uint32_t m_exStyle = 0;
        int16_t m_x = 0, m_y = 0, m_cx = 0, m_cy = 0;
        uint16_t m_id = 0;
        int m_classSize = 0;
        std::u16string m_className;
        int m_titleSize = 0;
        std::u16string m_title;
        std::vector<unsigned char> m_data;
    };

    CDynDlgTemplate();
    ~CDynDlgTemplate();
    CDynDlgTemplate(const CDynDlgTemplate&) = delete;
    CDynDlgTemplate& operator=(const CDynDlgTemplate&) = delete;

    // Everything of the header but the item count; returns 1.
    int SetHeader(unsigned long style, unsigned long exStyle, short x, short y, short cx, short cy);
    void SetTitle(const char* text);  // null: empty caption
    void SetTitle(const char16_t* text);
    void SetMenuName(const char16_t* text);  // null or empty: no menu
    void SetClassName(const char16_t* text);  // null or empty: the standard dialog class
#ifdef _WIN32
    void SetTitle(const wchar_t* text) { SetTitle(reinterpret_cast<const char16_t*>(text)); }
    void SetMenuName(const wchar_t* text) { SetMenuName(reinterpret_cast<const char16_t*>(text)); }
    void SetClassName(const wchar_t* text) { SetClassName(reinterpret_cast<const char16_t*>(text)); }
#endif
    // The font written with DS_SETFONT in the style (null face: empty). Without DS_SETFONT the
    // dialog takes the system font and the font is not written.
    void SetFont(unsigned short points, const char* face);

    // Appends a control and counts it in the header; 1, or 0 (nothing added) when memory runs out
    // or the header already counts 65535 items.
    int AddItem(short x, short y, short cx, short cy, unsigned short id, unsigned long style,
                const char* className, const char* title, unsigned short dataSize = 0,
                const void* data = nullptr, unsigned long exStyle = 0);

    // Writes the template into a new zero-filled block and returns it (the DLGTEMPLATE for the
    // indirect dialog creation), valid until FreeTemplate, Clear or destruction. Null when a block
    // is built already or the block cannot be allocated (nothing is then left behind).
    void* Build();
    void FreeTemplate();
    bool IsBuilt() const { return m_block != nullptr; }

    int GetTemplateSize() const;            // bytes of the written template
    int WriteTemplate(void* out) const;     // GetTemplateSize bytes at out; 0 when out is null, else 1
    // Frees the block and the items and empties the texts and the header: as after construction.
    void Clear();

    uint32_t GetStyle() const { return m_style; }
    uint32_t GetExStyle() const { return m_exStyle; }
    int GetItemCount() const { return m_itemCount; }
    const CDlgItemTempl* GetItem(int i) const;  // null out of range
    const std::u16string& GetTitle() const { return m_title; }

private:
    bool WritesFont() const;     // the one rule for size, writing and item offsets
    int GetHeaderSize() const;   // header part with its padding

    void* m_blockHandle = nullptr;  // the allocation (HLOCAL in the Windows builds)
    void* m_block = nullptr;        // its locked address
    std::vector<std::unique_ptr<CDlgItemTempl>> m_items;
    uint32_t m_style = 0;
    uint32_t m_exStyle = 0;
    uint16_t m_itemCount = 0;
    int16_t m_x = 0, m_y = 0, m_cx = 0, m_cy = 0;
    uint16_t m_pointSize = 0;
    std::u16string m_menu, m_className, m_title, m_face;
};
