#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Core/PlainNode.h"
#include "Core/StrUtil.h"
#include "SettingsTestSupport.h"
#include "TempFolder.h"

namespace {
// One line per node: "id tag ->partner name=value [content]", line breaks shown as \n.
std::string Dump(const RootPlainNode& root) {
    auto shown = [](const char* text) {
        std::string s;
        for (const char* p = text; *p; ++p) s += *p == '\n' ? std::string("\\n") : std::string(1, *p);
        return s;
    };
    std::string out;
    for (int id = 1; id <= root.GetNumNode(); ++id) {
        const PlainNode* node = root.GetNode(id);
        out += std::to_string(id) + " " + shown(node->GetTag()) + " ->" + std::to_string(node->GetParentID());
        for (int a = 0; a < node->GetNumAttr(); ++a)
            out += std::string(" ") + static_cast<const char*>(node->GetAttr(a)->name) + "=" +
                   shown(node->GetAttr(a)->value);
        out += " [" + shown(node->GetContent()) + "]\n";
    }
    return out;
}

// The texts of the TD cells of a row, joined by '|', with CR, LF, tab and blanks removed.
std::string Cells(PlainNode* row) {
    std::string cells;
    row->LoadChildren("td");
    for (int i = 0; i < row->GetNumChildren(); ++i) {
        CTxt text = static_cast<const char*>(row->GetChild(i)->GetContent());
        text.RemoveCharList("\r\n\t ");
        if (i) cells += '|';
        cells += static_cast<const char*>(text);
    }
    return cells;
}
}  // namespace

TEST(LoadHTM, StatementTableWithAStrayQuoteInACell) {
    const char* page =
        "<table border=1>\n"
        "<tr><td>Symbol</td><TD>Qty</TD></tr>\n"
        "<tr><td>SPY 12\" screen</td><td class=\"num\">-50</TD></tr>\n"
        "</TABLE>";
    RootPlainNode root;
    CTxt err("untouched");
    EXPECT_EQ(root.LoadHTM(page, err), 14);
    EXPECT_STREQ(err, "untouched");
    // The quote in the cell is dropped from its content and does not make the next tag's quoted
    // value swallow the rest of the table.
    EXPECT_EQ(Dump(root),
              "1 table ->14 border=1 [\\n]\n"
              "2 tr ->7 []\n"
              "3 td ->4 [Symbol]\n"
              "4 /td ->3 []\n"
              "5 TD ->6 [Qty]\n"
              "6 /TD ->5 []\n"
              "7 /tr ->2 [\\n]\n"
              "8 tr ->13 []\n"
              "9 td ->10 [SPY 12 screen]\n"
              "10 /td ->9 []\n"
              "11 td ->12 class=num [-50]\n"
              "12 /TD ->11 []\n"
              "13 /tr ->8 [\\n]\n"
              "14 /TABLE ->1 []\n");
    EXPECT_EQ(root.GetNode(1)->GetDataItem(), 0u);
    EXPECT_EQ(root.GetNode(2)->GetDataItem(), 17u);
    EXPECT_EQ(root.GetNode(1)->GetDiff(), 13);
    EXPECT_EQ(root.GetNode(14)->GetDiff(), 1);
    EXPECT_EQ(root.GetNode(1)->GetParent(), root.GetNode(14));  // the last node closes the first
}

TEST(LoadHTM, SearchesOfABrokerStatement) {
    const char* page =
        "<html><body><p>TRANSACTIONS</p>\r\n"
        "<table>\r\n"
        "<tr><td>Account<br>ID</td><td>AccountID</td><td>\r\n"
        "  U 1234\r\n"
        "  567 </td></tr>\r\n"
        "<TR><TD>MSFT</td><td>2024-03-01, 10:15:00</td><td>100</TD></TR>\r\n"
        "<tr><td>AAPL</td><td>2024-03-04,\r\n 09:30:00</td><td>-25</td></tr>\r\n"
        "</table></body></html>";
    RootPlainNode root;
    CTxt err;
    ASSERT_GT(root.LoadHTM(page, err), 0);

    // The searches by id, on tags whose nodes are not made yet, find what the searches of nodes find.
    const uint32_t accountId = root.FindContentTagID("TD", "AccountID");
    EXPECT_EQ(root.FindContentTagID("TD", "<u 1234"), accountId + 2);
    EXPECT_EQ(root.FindContentID("  u 1234  567 "), accountId + 2);
    EXPECT_EQ(root.FindContentID("u 1234 567"), 0u);
    EXPECT_EQ(root.FindTagID("td", static_cast<int>(accountId)), accountId + 2);
    EXPECT_EQ(root.FindTagID("tbody"), 0u);

    PlainNode* account = root.FindContentTag("TD", "AccountID");
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->GetPlainID(), accountId);
    EXPECT_STREQ(account->GetContent(), "AccountID");
    PlainNode* next = root.FindContentTag("td", nullptr, account->GetPlainID());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(root.FindContentTag("TD", "u1234567"), next);  // line breaks and blanks removed
    EXPECT_EQ(root.FindContentTag("TD", "<u 1234"), next);    // contained, any case
    EXPECT_EQ(root.FindContentTag("TD", "<1234", 0, next->GetPlainID() - 1), nullptr);
    EXPECT_EQ(root.FindContent("  u 1234  567 "), next);      // blanks kept
    EXPECT_EQ(root.FindContent("u 1234 567"), nullptr);
    EXPECT_NE(root.FindContent("TRANSACTIONS"), nullptr);
    EXPECT_EQ(root.FindTag("P")->GetParent(), root.FindTag("/p"));

    // The unmatched line break links nothing; the cell around it still pairs.
    PlainNode* br = root.FindTag("br");
    ASSERT_NE(br, nullptr);
    EXPECT_EQ(br->GetParentID(), 0u);
    EXPECT_EQ(br->GetDiff(), 1);
    EXPECT_EQ(br->FindChildByTag("td"), nullptr);
    EXPECT_EQ(br->LoadChildren("td"), 0);

    std::vector<std::string> rows;
    for (PlainNode* tr = root.FindTag("tr"); tr; tr = root.FindTag("tr", tr->GetPlainID())) {
        EXPECT_NE(tr->FindChildByTag("TD"), nullptr);
        rows.push_back(Cells(tr));
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"Account|AccountID|U1234567", "MSFT|2024-03-01,10:15:00|100",
                                              "AAPL|2024-03-04,09:30:00|-25"}));
    PlainNode* html = root.GetNode(1);
    EXPECT_EQ(html->GetParent(), root.GetNode(root.GetNumNode()));
    EXPECT_EQ(html->LoadChildren("tr"), 3);
}

TEST(LoadHTM, TagsAttributesAndText) {
    struct Case {
        const char* name;
        const char* page;
        const char* dump;
    } cases[] = {
        {"text before the first tag is dropped", "lead > text<b>x</b>", "1 b ->2 [x]\n2 /b ->1 []\n"},
        {"empty text", "", ""},
        {"quoted value keeps blanks, '<', '>' and '='", "<a title=\"x > <y> = z\" href='q'>t</a>",
         "1 a ->2 title=x > <y> = z href='q' [t]\n2 /a ->1 []\n"},
        {"unquoted values merge", "<td width=50 align=left>", "1 td ->0 width=50alignleft []\n"},
        {"a name without '=' runs on", "<input checked disabled>", "1 input ->0 checkeddisabled= []\n"},
        {"tab and line break run into the tag", "<td\tclass=x\n>c</td>", "1 td\tclassx\\n ->0 [c]\n2 /td ->0 []\n"},
        {"self-closing tag stays unmatched", "<br/>a<br>b</br>", "1 br/ ->0 [a]\n2 br ->3 [b]\n3 /br ->2 []\n"},
        {"quotes and '=' in text are dropped", "<p>5\" = 12.7 cm</p>", "1 p ->2 [5  12.7 cm]\n2 /p ->1 []\n"},
        {"quotes in the text do not reach the next tag", "<p>\"</p><a href=\"x y\">l</a>",
         "1 p ->2 []\n2 /p ->1 []\n3 a ->4 href=x y [l]\n4 /a ->3 []\n"},
        {"a quote left open in a tag takes the rest up to the next quote",
         "<a t=\"x>y</a><b c=\"1\">z</b>", "1 a ->0 t=x>y</a><b c= 1= [z]\n2 /b ->0 []\n"},
        {"closing tag pairs with the nearest unmatched opening", "<i><b><i>x</b></i></i>",
         "1 i ->6 []\n2 b ->4 []\n3 i ->5 [x]\n4 /b ->2 []\n5 /i ->3 []\n6 /i ->1 []\n"},
        {"a '>' in the text pairs the closing tag once more", "<p><p>x</p>y>z",
         "1 p ->3 []\n2 p ->3 [x]\n3 /p ->1 [yz]\n"},
        {"unmatched closing tags", "</td></td><td>1</td>", "1 /td ->0 []\n2 /td ->0 []\n3 td ->4 [1]\n4 /td ->3 []\n"},
        {"a quote in a tag's name is dropped and counts with the tag's other quotes", "<t\"d a=1\">x</td>",
         "1 td ->2 a=1 [x]\n2 /td ->1 []\n"},
        {"'<' and '=' in a tag's name are dropped", "<<t=d>x</td>", "1 td ->2 [x]\n2 /td ->1 []\n"},
        {"a quote after an unquoted value quotes more of it", "<a b=1 \"c\"=2>", "1 a ->0 b=1c 2= []\n"},
        {"the text ends inside a quoted value", "<td class=\"n", "1 td ->0 class=n []\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RootPlainNode root;
        CTxt err;
        root.LoadHTM(c.page, err);
        EXPECT_EQ(Dump(root), c.dump);
    }
}

// A name without a value takes more room than its bytes in the page ("<a b>" holds a, b, an empty
// value and the content): the texts of the tags after it are found all the same, by their compact
// tags and by their nodes, also where later tags make up the room again.
TEST(LoadHTM, TextsLongerThanTheirTags) {
    struct Case {
        const char* name;
        const char* page;
        const char* dump;
    } cases[] = {
        {"one name without a value", "<a b><i>x</i>", "1 a ->0 b= []\n2 i ->3 [x]\n3 /i ->2 []\n"},
        {"the room grows tag by tag", "<a b><a c><a d>e</a>",
         "1 a ->0 b= []\n2 a ->0 c= []\n3 a ->4 d= [e]\n4 /a ->3 []\n"},
        {"a quoted value makes up the room", "<a b><p c=\"1\">y</p><q>z",
         "1 a ->0 b= []\n2 p ->3 c=1 [y]\n3 /p ->2 []\n4 q ->0 [z]\n"},
        {"the page ends in a name", "<i>x</i><a b", "1 i ->2 [x]\n2 /i ->1 []\n3 a ->0 b= []\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RootPlainNode root;
        CTxt err;
        const int count = root.LoadHTM(c.page, err);
        std::vector<std::string> compact;
        for (uint32_t id = 1; id <= static_cast<uint32_t>(count); ++id)
            compact.push_back(std::string(root.GetNodeTag(id)) + " ->" + std::to_string(root.GetNodeParentID(id)) +
                              " [" + root.GetNodeContent(id) + "]");
        EXPECT_EQ(Dump(root), c.dump);
        for (int id = 1; id <= count; ++id) {
            const PlainNode* node = root.GetNode(id);
            EXPECT_EQ(compact[static_cast<size_t>(id - 1)], std::string(node->GetTag()) + " ->" +
                                                              std::to_string(node->GetParentID()) + " [" +
                                                              static_cast<const char*>(node->GetContent()) + "]");
        }
    }
}

// A table's closing tag lies far behind its opening one on a long statement: the two pair all the
// same, by their compact tags and by their nodes, and so do the cells between them.
TEST(LoadHTM, PartnersFarApart) {
    for (const int rows : {16382, 16383, 16384, 40000}) {
        SCOPED_TRACE(rows);
        std::string page = "<table>";
        for (int i = 0; i < rows; ++i) page += "<td>1</td>";
        page += "</table><p>x</p>";
        const uint32_t close = static_cast<uint32_t>(2 * rows + 2);
        RootPlainNode root;
        CTxt err;
        ASSERT_EQ(root.LoadHTM(page.c_str(), err), 2 * rows + 4);
        const struct {
            uint32_t id, partner;
        } pairs[] = {{1, close}, {close, 1}, {2, 3}, {3, 2}, {close - 1, close - 2}, {close + 1, close + 2}, {close + 2, close + 1}};
        for (const auto& pair : pairs) EXPECT_EQ(root.GetNodeParentID(pair.id), pair.partner) << pair.id;
        for (const auto& pair : pairs) EXPECT_EQ(root.GetNode(pair.id)->GetParentID(), pair.partner) << pair.id;
    }
}

// Cells of long texts (notes, a pasted block) between short ones: each tag is found where it stands
// in the page, also past a cell longer than 64 KB and among many long ones.
TEST(LoadHTM, LongTextsBetweenTags) {
    const size_t lengths[] = {0, 3, 70000, 5, 1, 2000, 2000, 2000, 0, 65535, 65536, 9};
    std::string page;
    std::vector<size_t> offsets;
    std::vector<std::string> contents;
    for (int round = 0; round < 20; ++round) {
        for (const size_t length : lengths) {
            offsets.push_back(page.size());
            contents.push_back(std::string(length, static_cast<char>('a' + round % 26)));
            page += "<td>" + contents.back();
        }
    }
    RootPlainNode root;
    CTxt err;
    ASSERT_EQ(root.LoadHTM(page.c_str(), err), static_cast<int>(offsets.size()));
    for (uint32_t id = 1; id <= offsets.size(); ++id) {
        ASSERT_STREQ(root.GetNodeTag(id), "td") << id;
        ASSERT_EQ(root.GetNodeContent(id), contents[id - 1]) << id;
        ASSERT_EQ(root.GetNode(id)->GetDataItem(), offsets[id - 1]) << id;
    }
}

// The closing tags pair as a backward search from each closing tag for the nearest earlier
// unmatched tag of its name would pair them, also on pages with many unmatched tags.
TEST(LoadHTM, PairingMatchesTheBackwardSearch) {
    const char* names[] = {"td", "TD", "tr", "b", "", "/b"};
    std::mt19937 random(20240301);
    for (int round = 0; round < 200; ++round) {
        std::string page;
        std::vector<std::string> tags;
        std::vector<uint32_t> partner;
        auto closingStep = [&](size_t node) {
            const std::string& tag = tags[node];
            if (tag.empty() || tag[0] != '/') return;
            for (size_t j = node; j-- > 0;) {
                if (partner[j] == 0 && StrCmpNoCase(tags[j].c_str(), tag.c_str() + 1, 1) == 0) {
                    partner[node] = static_cast<uint32_t>(j + 1);
                    partner[j] = static_cast<uint32_t>(node + 1);
                    return;
                }
            }
        };
        const int count = 1 + static_cast<int>(random() % 60);
        for (int i = 0; i < count; ++i) {
            std::string tag = names[random() % 6];
            if (random() % 2) tag = "/" + tag;
            page += "<" + tag + ">";
            tags.push_back(tag);
            partner.push_back(0);
            closingStep(tags.size() - 1);
            for (int k = static_cast<int>(random() % 4); k > 0; --k) {
                if (random() % 3 == 0) {
                    page += '>';
                    closingStep(tags.size() - 1);
                } else {
                    page += 'x';
                }
            }
        }
        RootPlainNode root;
        CTxt err;
        ASSERT_EQ(root.LoadHTM(page.c_str(), err), count) << page;
        // Read from the compact tag first, then from the node made for it.
        for (int id = 1; id <= count; ++id) {
            const uint32_t expected = partner[static_cast<size_t>(id - 1)];
            ASSERT_EQ(root.GetNodeParentID(static_cast<uint32_t>(id)), expected) << page << " node " << id;
            ASSERT_EQ(root.GetNode(id)->GetParentID(), expected) << page << " node " << id;
            ASSERT_EQ(root.GetNodeParentID(static_cast<uint32_t>(id)), expected) << page << " node " << id;
        }
        EXPECT_EQ(root.GetNodeParentID(0), 0u);
        EXPECT_EQ(root.GetNodeParentID(static_cast<uint32_t>(count + 1)), 0u);
    }
}

TEST(LoadHTM, LoadFileReadsTheWholeFile) {
    TempFolder folder;
    const std::string path = folder.File("Statement.htm");
    WriteWholeFile(path, "<html><td>1</td></html>");
    RootPlainNode root;
    CTxt err;
    EXPECT_EQ(root.LoadFile(path.c_str(), err), 4);
    EXPECT_STREQ(root.GetNode(2)->GetContent(), "1");

    // A missing or empty file gives -1, and the list of the last load is released first only when
    // the file was read.
    const std::string missing = folder.File("Missing.htm");
    EXPECT_EQ(root.LoadFile(missing.c_str(), err), -1);
    EXPECT_EQ(std::string(err), ":Cannot read " + missing + " (-1)");
    const std::string empty = folder.File("Empty.htm");
    WriteWholeFile(empty, "");
    EXPECT_EQ(root.LoadFile(empty.c_str(), err), -1);
    EXPECT_EQ(std::string(err), ":Cannot read " + empty + " (0)");
    EXPECT_EQ(root.GetNumNode(), 4);
}
