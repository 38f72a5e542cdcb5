// The in-memory dialog template: its size, its bytes and the block it is built into.
#include "Core/Graph/DynDlgTemplate.h"
#include "Core/Graph/DlgStyles.h"
#include "DlgTemplateReader.h"
#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace {
// The buffer is filled with 0xCC, so a byte that the writer leaves out shows up as wrong instead
// of passing for a zero.
std::vector<unsigned char> Bytes(const CDynDlgTemplate& t) {
    std::vector<unsigned char> out(static_cast<size_t>(t.GetTemplateSize()), 0xCC);
    EXPECT_EQ(1, t.WriteTemplate(out.data()));
    return out;
}

dlgtest::Template Read(const CDynDlgTemplate& t) {
    std::vector<unsigned char> bytes = Bytes(t);
    dlgtest::Template parsed = dlgtest::Parse(bytes.data(), bytes.size());
    EXPECT_EQ(bytes.size(), parsed.end);  // the size and the written records agree
    return parsed;
}
}  // namespace

// The fixed header takes 18 bytes, and the empty menu, class and caption add 2 each for their
// terminating zeros. Numbers are stored low byte first.
TEST(DynDlgTemplate, EmptyTemplateIs24Bytes) {
    CDynDlgTemplate t;
    t.SetHeader(KLX_WS_POPUP | KLX_WS_CAPTION, KLX_WS_EX_APPWINDOW, 1, -2, 300, 200);
    ASSERT_EQ(24, t.GetTemplateSize());
    const std::vector<unsigned char> expected = {
        0x00, 0x00, 0xC0, 0x80,  // style
        0x00, 0x00, 0x04, 0x00,  // extended style
        0x00, 0x00,              // no items
        0x01, 0x00, 0xFE, 0xFF,  // x 1, y -2
        0x2C, 0x01, 0xC8, 0x00,  // 300 x 200
        0x00, 0x00,              // no menu
        0x00, 0x00,              // the standard dialog class
        0x00, 0x00};             // empty caption: 24 bytes, no padding
    EXPECT_EQ(expected, Bytes(t));
}

// Each character takes 2 bytes. "A" needs 18 + 2 + 2 + 4 = 26 bytes and is padded to 28, "Ab"
// needs exactly 28, and "Abc" needs 30 and is padded to 32. A null title counts as an empty one.
TEST(DynDlgTemplate, TitleSizesRoundUpToFourBytes) {
    struct Case {
        const char* title;
        int size;
    } cases[] = {{"", 24}, {"A", 28}, {"Ab", 28}, {"Abc", 32}, {nullptr, 24}};
    for (const Case& c : cases) {
        CDynDlgTemplate t;
        t.SetTitle(c.title);
        EXPECT_EQ(c.size, t.GetTemplateSize()) << (c.title ? c.title : "(null)");
        EXPECT_EQ(c.title ? c.title : "", Read(t).title);
    }
}

TEST(DynDlgTemplate, OneStaticItemOccupies36Bytes) {
    CDynDlgTemplate t;
    t.SetTitle("OK");
    ASSERT_EQ(1, t.AddItem(10, 6, 80, 12, 0, KLX_WS_CHILD | KLX_WS_VISIBLE | KLX_SS_CENTER, "Static", ""));
    EXPECT_EQ(1, t.GetItemCount());
    // The header with "OK" takes 28 bytes. The item takes 18 fixed bytes, 14 for "Static", 2 for
    // the empty text and 2 for the data size, 36 in all and so without padding.
    ASSERT_EQ(28 + 36, t.GetTemplateSize());
    std::vector<unsigned char> bytes = Bytes(t);
    const std::vector<unsigned char> item = {
        0x01, 0x00, 0x00, 0x50,  // child, visible, centred
        0x00, 0x00, 0x00, 0x00,  // extended style
        0x0A, 0x00, 0x06, 0x00, 0x50, 0x00, 0x0C, 0x00,  // 10, 6, 80 x 12
        0x00, 0x00,                                      // identifier 0
        'S', 0, 't', 0, 'a', 0, 't', 0, 'i', 0, 'c', 0, 0, 0,
        0x00, 0x00,   // empty text
        0x00, 0x00};  // no creation data
    EXPECT_EQ(item, std::vector<unsigned char>(bytes.begin() + 28, bytes.end()));
    // The count follows the two styles of 4 bytes each, so its low byte is at offset 8.
    EXPECT_EQ(1, bytes[8]);  // the item count
}

TEST(DynDlgTemplate, ItemsStartOnMultiplesOfFourWithZeroPadding) {
    CDynDlgTemplate t;
    t.SetTitle("Ask");
    // An odd number of bytes, so the first record cannot end on a multiple of 4 by itself.
    const unsigned char data[3] = {7, 8, 9};
    ASSERT_EQ(1, t.AddItem(1, 2, 3, 4, 1001, KLX_WS_CHILD, "Button", "&Go", 3, data, KLX_WS_EX_TOPMOST));
    ASSERT_EQ(1, t.AddItem(5, 6, 7, 8, 2, KLX_WS_CHILD, "EDIT", "x"));
    dlgtest::Template parsed = Read(t);  // the reader refuses non-zero padding
    ASSERT_EQ(2u, parsed.items.size());
    EXPECT_EQ(32u, parsed.items[0].offset);  // 18 + 8 header texts = 26, then 30 with "Ask": 32
    // 18 + 14 + 8 + 2 + 3 = 45 bytes, padded to 48.
    EXPECT_EQ(32u + 48u, parsed.items[1].offset);
    EXPECT_EQ(std::vector<unsigned char>(data, data + 3), parsed.items[0].data);
    EXPECT_EQ(KLX_WS_EX_TOPMOST, parsed.items[0].exStyle);
    EXPECT_EQ(1001, parsed.items[0].id);
    EXPECT_EQ("&Go", parsed.items[0].title);
    EXPECT_TRUE(parsed.items[1].data.empty());
    EXPECT_EQ("EDIT", parsed.items[1].className);
    EXPECT_EQ(5, parsed.items[1].x);
    EXPECT_EQ(8, parsed.items[1].cy);
}

TEST(DynDlgTemplate, FontIsWrittenExactlyWithSetFontStyle) {
    struct Case {
        uint32_t style;
        const char* face;
        int size;
        bool font;
    } cases[] = {
        {0, nullptr, 24, false},
        {0, "Tahoma", 24, false},  // a stored face alone writes nothing
        // DS_SETFONT without a face still writes the point size and an empty face, and the size
        // counts them (the empty template would otherwise overflow its 24 bytes).
        {KLX_DS_SETFONT, nullptr, 28, true},
        {KLX_DS_SETFONT, "Tahoma", 40, true},  // 24 + 2 + 14
    };
    for (const Case& c : cases) {
        CDynDlgTemplate t;
        t.SetHeader(c.style, 0, 0, 0, 10, 10);
        if (c.face) t.SetFont(8, c.face);
        ASSERT_EQ(1, t.AddItem(0, 0, 5, 5, 7, KLX_WS_CHILD, "Static", "z"));
        // The item takes 18 + 14 + 4 + 2 = 38 bytes, padded to 40. The header sizes in the table
        // are multiples of 4 already, so the item starts exactly there.
        EXPECT_EQ(c.size + 40, t.GetTemplateSize()) << c.style << " " << (c.face ? c.face : "");
        dlgtest::Template parsed = Read(t);
        EXPECT_EQ(c.font, parsed.hasFont);
        if (c.font) {
            // Without a call to SetFont the point size is written as 0.
            EXPECT_EQ(c.face ? 8 : 0, parsed.points);
            EXPECT_EQ(c.face ? c.face : "", parsed.face);
        }
        ASSERT_EQ(1u, parsed.items.size());
        EXPECT_EQ(static_cast<size_t>(c.size), parsed.items[0].offset);
        EXPECT_EQ(7, parsed.items[0].id);
    }
}

TEST(DynDlgTemplate, MenuAndClassAreTexts) {
    CDynDlgTemplate t;
    t.SetMenuName(u"MAIN");
    t.SetClassName(u"KlxDlg");
    t.SetTitle(u"T\u00e9st");
    dlgtest::Template parsed = Read(t);
    EXPECT_EQ("MAIN", parsed.menu);
    EXPECT_EQ("KlxDlg", parsed.className);
    EXPECT_EQ(u"T\u00e9st", parsed.wideTitle);
    // A null name takes the earlier one away and leaves the empty text, which means no menu.
    t.SetMenuName(static_cast<const char16_t*>(nullptr));
    EXPECT_EQ("", Read(t).menu);
}

// The template owns the block it builds. A second Build gives null, not the first block again,
// until FreeTemplate or Clear has released it.
TEST(DynDlgTemplate, BuildGivesOneBlockAtATime) {
    CDynDlgTemplate t;
    t.SetTitle("Build");
    t.AddItem(1, 1, 1, 1, 1, KLX_WS_CHILD, "Button", "&SAVE");
    void* block = t.Build();
    ASSERT_NE(nullptr, block);
    EXPECT_TRUE(t.IsBuilt());
    // WriteTemplate can still be used while a block is built, and it must give the same bytes.
    std::vector<unsigned char> bytes = Bytes(t);
    EXPECT_EQ(0, std::memcmp(block, bytes.data(), bytes.size()));
    EXPECT_EQ(nullptr, t.Build());  // a block is built already
    t.FreeTemplate();
    EXPECT_FALSE(t.IsBuilt());
    void* again = t.Build();
    EXPECT_NE(nullptr, again);
    t.Clear();  // frees the block with everything else
    EXPECT_FALSE(t.IsBuilt());
}

// The style has to go too: with the set-font bit left in place the size would be 28 instead of 24.
TEST(DynDlgTemplate, ClearGivesTheEmptyTemplate) {
    CDynDlgTemplate t;
    t.SetHeader(KLX_DS_SETFONT, 0, 1, 1, 1, 1);
    t.SetTitle("Something");
    t.AddItem(1, 1, 1, 1, 1, KLX_WS_CHILD, "Button", "x");
    t.Clear();
    EXPECT_EQ(0, t.GetItemCount());
    // An index beyond the items gives null.
    EXPECT_EQ(nullptr, t.GetItem(0));
    EXPECT_EQ(24, t.GetTemplateSize());
    EXPECT_EQ(0, Read(t).count);
}

TEST(DynDlgTemplate, WriteRefusesNoBuffer) {
    CDynDlgTemplate t;
    EXPECT_EQ(0, t.WriteTemplate(nullptr));
}

TEST(DynDlgTemplate, ItemCountFollowsTheItemsAdded) {
    CDynDlgTemplate t;
    for (int i = 0; i < 5; ++i) ASSERT_EQ(1, t.AddItem(0, 0, 1, 1, static_cast<unsigned short>(i), 0, "Static", nullptr));
    EXPECT_EQ(5, t.GetItemCount());
    dlgtest::Template parsed = Read(t);
    ASSERT_EQ(5u, parsed.items.size());
    EXPECT_EQ("", parsed.items[4].title);  // a null title is an empty text
    EXPECT_EQ(4, parsed.items[4].id);
}

TEST(DynDlgTemplate, ItemClearWritesNoTexts) {
    CDynDlgTemplate::CDlgItemTempl item;
    ASSERT_EQ(1, item.Set(1, 2, 3, 4, 5, KLX_WS_CHILD, "Button", "Go", 0, nullptr, 0));
    // 18 fixed bytes, 14 for "Button", 6 for "Go" and 2 for the data size: 40.
    EXPECT_EQ(18 + 14 + 6 + 2, item.GetRecordSize());
    item.Clear();
    EXPECT_EQ(0, item.GetClassSize());
    EXPECT_EQ(0, item.GetTitleSize());
    // A cleared item has no texts at all, not even their terminating zeros, so 18 + 2 bytes
    // remain. An item whose texts are merely empty would need 4 more.
    EXPECT_EQ(20, item.GetRecordSize());
    unsigned char out[20];
    std::memset(out, 0xCC, sizeof out);
    // Write returns the address after its last byte, where the next part would go. The 0xCC fill
    // shows that all 20 bytes were really written as zero.
    EXPECT_EQ(out + 20, item.Write(out));
    for (unsigned char b : out) EXPECT_EQ(0, b);
}

// The single byte E9 becomes the one character U+00E9. It is checked in the wide title, before any
// narrowing.
TEST(DynDlgTemplate, AnsiTextsBecomeUtf16) {
    CDynDlgTemplate t;
    t.SetTitle("Caf\xe9");
    EXPECT_EQ(u"Caf\u00e9", Read(t).wideTitle);
}
