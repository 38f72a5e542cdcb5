#pragma once
// The node tree: elements with a tag, a text content and name/value attributes.
//
// A RootPlainNode owns every node of its tree in one flat list; nodes refer to each other only by
// their 1-based ids (list slot + 1), never by pointer. The root node embedded in the owner has id 0
// and is not in the list. A deleted node leaves a null slot; ids are never reused.
//
// The same structure serves two uses:
//  - a real tree built node by node (AddNode, InsertChild, or from CXML's events), walked through
//    the child ids, and saved as XML (SaveXML);
//  - the flat list of tags read from HTML (LoadHTM): one node per tag, opening or closing, in text
//    order, each holding the text after it as content. A matched opening tag's parent id names its
//    closing tag and the reverse, so GetDiff, FindChildByTag and LoadChildren work on what lies
//    between them; unmatched tags keep parent id 0. The flat-list searches (FindTag, FindContent,
//    FindContentTag) walk such a list.
//
// Readers of a child list meet ids whose node is gone (a deleted child of the root node keeps its
// id there): GetChild answers null and every walk skips them.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Core/PtrArray.h"
#include "Core/RawBuffer.h"
#include "Core/Txt.h"
#include "Core/TxtArray.h"

class RootPlainNode;
class PlainNode;

class PlainNodeAttr {
public:
    CTxt name;
    CTxt value;

    PlainNodeAttr() = default;
    PlainNodeAttr(const PlainNodeAttr& other) = default;
    PlainNodeAttr& operator=(const PlainNodeAttr& other);
    // " name=\"value\"" with the value escaped (SaveTxt2XML) appended to out; returns its length.
    // number (1-based) is not used.
    int SaveAttr(std::string& out, int level, int number) const;
};

// State of one XML save (SaveXML).
struct SAVE_INFO {
    long maxDepth = 9999;  // children are written only below this level; negative: no limit
    long flags = 0;        // SAVE_LOG_NODES: log every node written
    long count = 0;        // nodes written
    CTxtArray skipTags;    // tags whose nodes (with their subtrees) are left out
    FILE* file = nullptr;  // the open output
};

constexpr long SAVE_LOG_NODES = 0x2;      // SAVE_INFO flag
constexpr long SAVE_BACKUP_COPY = 0x10;   // SaveXML flag: also save to "Backup/<time>_<name>"
constexpr long SAVE_ERROR_BOXES = 0x20;   // SaveXML flag: failures are shown in boxes too

constexpr int SAVE_ERR_NO_MEMORY = -1;    // from the node writer
constexpr int SAVE_ERR_CANNOT_OPEN = -2;
constexpr int SAVE_ERR_CANNOT_WRITE = -3;  // the file was not written completely: the old one stays

// Value types of SaveBTOA.
enum XMLPersistDType {
    XPD_CTXT = 0,     // a CTxt, escaped as by SaveTxt2XML
    XPD_TEXT = 1,     // a zero-terminated text, escaped
    XPD_INT8 = 2,     // "%d"
    XPD_INT16 = 3,
    XPD_INT32 = 5,
    XPD_INT64 = 6,    // decimal digits, '-' when negative
    XPD_HEX32 = 7,    // "%08X"
    XPD_UINT8 = 8,    // "%u"
    XPD_UINT16 = 9,
    XPD_UINT32 = 11,
    XPD_UINT64 = 12,
    XPD_FLOAT = 13,   // "%f", then squeezed (SaveBTOASqueeze)
    XPD_DOUBLE = 14,
    XPD_BOOL8 = 15,   // "TRUE" when not 0, else "FALSE"
    XPD_BOOL16 = 16,
    XPD_BOOL32 = 17,
    XPD_SIGN = 18,    // signed 32-bit: "+", "-", "?" for 0
    XPD_SHORT3 = 19,  // three signed 16-bit values: "%d,%d,%d"
    XPD_RGB = 20,     // three bytes, red, green, blue: "%d,%d,%d"
};

class PlainNode {
public:
    // Iteration callback: the node and the caller's two pointers.
    using IterateFn = int (*)(PlainNode* node, void* a, void* b);
    using CompareFn = int (*)(const void* a, const void* b);  // receives two PlainNode** elements

    // Iteration flags.
    static constexpr unsigned short ITER_POST_ORDER = 0x1;  // the callback after the children
    static constexpr unsigned short ITER_LOG = 0x2;         // log "Node: %s (%d)" (category "Iterate")
    static constexpr unsigned short ITER_STOP_AT_HIT = 0x4; // stop at the first positive result

    PlainNode() = default;
    virtual ~PlainNode();
    PlainNode(const PlainNode&) = delete;
    PlainNode& operator=(const PlainNode&) = delete;

    // --- fields
    CTxt& GetTag() { return m_tag; }
    const CTxt& GetTag() const { return m_tag; }
    void SetTag(const char* tag) { m_tag = tag; }
    CTxt& GetContent() { return m_content; }
    const CTxt& GetContent() const { return m_content; }
    void SetContent(const char* content) { m_content = content; }
    uint32_t GetPlainID() const { return m_id; }        // 0 for a root node or a node in no list
    uint32_t GetParentID() const { return m_parentId; }  // in a list read from HTML: the partner tag
    uint32_t GetDataItem() const { return m_dataItem; }  // HTML: offset of the tag's '<'
    void SetDataItem(uint32_t v) { m_dataItem = v; }
    uint32_t GetNest() const { return m_nest; }
    void NestIncr() { ++m_nest; }
    void NestDecr() {
        if (m_nest > 0) --m_nest;
    }
    RootPlainNode* GetRootPlain() const { return m_root; }
    void SetRootPlain(RootPlainNode* root) { m_root = root; }
    // Runs the owner's delete callback when the data item is not 0, frees the attributes, empties
    // the child ids; ids, data item and nest become 0, the root null. Tag and content stay.
    void ResetNode();

    // --- building (log "Missing m_pRootPlain!" and answer null without an owner)
    PlainNode* AddNode();
    // The new id goes into the child ids at index (before 1) or index + 1 (before 0).
    PlainNode* InsertChild(int index, int before);
    PlainNode* InsertSibling(int before);  // also null with "No Parent!" or "Corrupted Child list!"
    int DeleteChild(PlainNode* child);      // drops its id (the node stays); its former index, or -1

    // --- children
    int GetNumChildren() const { return static_cast<int>(m_childIds.size()); }
    uint32_t GetChildId(int index) const;  // 0 outside the list
    PlainNode* GetChild(unsigned long index) const;  // null beyond the count, without owner, or gone
    int FindChild(const PlainNode* child) const;     // index, or -1
    int GetChildIdx(const PlainNode* child) const { return FindChild(child); }
    // The first child with this tag whose content, without CR, LF, tab and blanks, equals text
    // (both ignoring case; a null text: any content).
    PlainNode* FindChild(const char* tag, const char* text) const;
    PlainNode* GetParent() const;  // the node of the parent id; null for children of the root node
    // Parent id minus id when positive, else 1: for a matched opening tag of an HTML list, the
    // slots after it up to and including its closing tag.
    int GetDiff() const;
    int GetNumDesc(int depth = 0) const;  // every descendant
    // For a matched opening tag (HTML list): the first node between it and its closing tag with this
    // tag (ignoring case), or null.
    PlainNode* FindChildByTag(const char* tag) const;
    // The same, all of them: the child ids become those nodes' ids; returns the new child count.
    int LoadChildren(const char* tag);

    // --- attributes
    int GetNumAttr() const { return m_attrs.GetSize(); }
    PlainNodeAttr* GetAttr(unsigned long index) const;  // null beyond the count or without owner
    PlainNodeAttr* AddAttr(const char* name, const char* value);
    PlainNodeAttr* FindAttr(const char* name) const;  // the first of that name, ignoring case
    int GetAttrInt(const char* name, int* out) const;  // atoi of the value: 0, or -1 (out unchanged)
    int GetAttrHex(const char* name, unsigned long* out) const;  // leading hexadecimal digits
    int GetAttrText(const char* name, CTxt& out) const;          // out's length (empty when missing)
    int GetAttrList(CTxt& out) const;  // "name=\"value\"" joined by ", "; the attribute count

    // --- walking
    // The first node of this subtree (this node first, depth-first pre-order) with this tag,
    // ignoring case.
    PlainNode* FindTag(const char* tag);
    // Calls fn on this node and its subtree (see ITER_...). Before the children a negative result
    // returns at once, skipping the node's children; positive results add to *sum. Returns 0, or
    // the result that ended the walk.
    int IterateNodesDescend(unsigned short flags, IterateFn fn, void* a, void* b, long* sum);
    long IterateNodes(unsigned short flags, IterateFn fn, void* a, void* b);  // the sum
    int SortChildren(CompareFn compare);  // the child ids in the order of the sorted nodes; 0
    void ShowCh() const;                  // logs each child (category "Nodes")
    int PersistPreSave(char*) { return 0; }  // a hook of the saver

    // --- text and XML
    // The content decoded (XML2Txt) into out; an empty content empties out and gives 0.
    int GetContentBin(CTxt& out) const;
    // Writes node and its subtree as indented XML to path (null: "Save.xml"), replacing the file only
    // when the whole text was written. flags: SAVE_BACKUP_COPY, SAVE_ERROR_BOXES, and without info
    // the SAVE_INFO flags. Returns info's count (both saves with the backup copy), or SAVE_ERR_...
    // with err set.
    static int SaveXML(const char* path, CTxt& err, PlainNode* node, long flags, SAVE_INFO* info);
    static int SaveXMLPersistSaveIterate(PlainNode* node, int level, SAVE_INFO* info);
    // The pieces of one node's text, appended to out; each returns the characters appended.
    int SaveOpen(std::string& out, int level) const;  // level 0: header comment and "<ROOT"
    int SaveContent(std::string& out, int level) const;
    int SaveClose(std::string& out, int level) const;
    // A typed value as text into out; its length, or -1 (with a box) for a type not provided.
    static int SaveBTOA(const void* value, CTxt& out, XMLPersistDType type, const char* name);
    // A "%f" text without trailing zeros (and then without a bare point), leading blanks skipped.
    static int SaveBTOASqueeze(CTxt& out, const char* text);
    // Escapes; each replaces out and returns its length.
    static int SaveTxt2XML(CTxt& out, const char* text);  // XML text (see XmlAppendEscaped)
    static int Txt2XML(const char* text, CTxt& out);  // the same after \b \f \n \r \t became controls
    static int XML2Txt(const char* text, CTxt& out);  // entities and \b \f \n \r \t decoded

private:
    friend class RootPlainNode;
    friend class CHtmlListReader;  // links the tags of an HTML list

    PlainNode* NewChild(size_t position);
    void AppendIndent(std::string& out, int level) const;

    CTxt m_tag;
    CTxt m_content;
    uint32_t m_id = 0;
    uint32_t m_parentId = 0;
    uint32_t m_dataItem = 0;
    uint32_t m_nest = 0;
    std::vector<uint32_t> m_childIds;
    CTypedPtrArray<SPtrArray, PlainNodeAttr*> m_attrs;  // owned
    RootPlainNode* m_root = nullptr;
};

class RootPlainNode {
public:
    using DeleteNodeFn = void (*)(PlainNode* node);  // run when a node with a data item is reset

    RootPlainNode();
    virtual ~RootPlainNode();
    RootPlainNode(const RootPlainNode&) = delete;
    RootPlainNode& operator=(const RootPlainNode&) = delete;

    PlainNode& GetRootNode() { return m_rootNode; }
    // Frees every node of the list, then resets the root node (its tag and content stay).
    void ReleaseAllNodes();
    // Appends a new node: id = the new count, the given parent id, this owner, the root node's nest.
    PlainNode* AddNodeToRootList(uint32_t parentId);
    int GetNumNode() const;  // null slots included
    PlainNode* GetNode(unsigned long id) const;           // null for 0, beyond the list, or deleted
    int GetNumChildren() const { return m_rootNode.GetNumChildren(); }
    PlainNode* GetChild(int index) const { return m_rootNode.GetChild(index); }

    // Searches of the flat list over positions from .. to - 1 (0-based; to <= 0: the end). A node's
    // id as from starts right after that node. Tags and texts compare ignoring case.
    PlainNode* FindTag(const char* tag, int from = 0, int to = 0) const;
    // Content without CR, LF and tab (blanks kept) equal to text.
    PlainNode* FindContent(const char* text, int from = 0, int to = 0) const;
    // Tag equal, and content without CR, LF, tab and blanks equal to text; a text beginning with '<'
    // matches a content containing the rest; a null text matches any content.
    PlainNode* FindContentTag(const char* tag, const char* text, int from = 0, int to = 0) const;
    // The same searches answering the found node's id (0: none) without making its node: a reader
    // of a long HTML list that keeps to ids makes no node at all (see GetNodeTag).
    uint32_t FindTagID(const char* tag, int from = 0, int to = 0) const;
    uint32_t FindContentID(const char* text, int from = 0, int to = 0) const;
    uint32_t FindContentTagID(const char* tag, const char* text, int from = 0, int to = 0) const;

    // how: 1 up one, 2 down one, 3 to the first place, 4 to the last (swaps with that sibling).
    // 0, or -1 when the node has no parent node (children of the root node included).
    int MoveChild(int how, PlainNode* node);
    // Deletes node with its subtree, children first, logging each ("Delete Node: %s (%d)"); its id
    // leaves the parent's child list when the parent is a node of the list. 0; -1 for the root node,
    // a null node or a node of another owner.
    int DeleteNode(PlainNode* node);
    static int DeleteNodeIt(PlainNode* node, void* owner, void* unused);
    void SetIFDelNode(DeleteNodeFn fn) { m_deleteFn = fn; }
    DeleteNodeFn GetIFDelNode() const { return m_deleteFn; }
    // Writes "Nodes.txt" in the current folder, one line per node and one per attribute; open 1
    // then opens it (LaunchProgram).
    void ShowNodes(int open);

    // HTML-like text into the flat list (see the top of this file); returns the number of nodes.
    // The tags are kept compact, a few bytes each beside their texts: the node of a tag is made when
    // it is first asked for (GetNode and every member that hands out nodes); the searches and the
    // tag walks of PlainNode read the compact tags without making nodes. err is not written; -1
    // (and an empty list) when memory is exhausted.
    int LoadHTM(const char* text, CTxt& err);
    // The whole file through LoadHTM; -1 with err ":Cannot read %s (%d)" when it cannot be read or is
    // empty.
    int LoadFile(const char* path, CTxt& err);

    // The tag and the content of the node of an id, without making the node of a tag read from
    // HTML; null when there is no such node.
    const char* GetNodeTag(uint32_t id) const;
    const char* GetNodeContent(uint32_t id) const;
    // The same for the parent id (in a list read from HTML: the partner tag); 0 when there is no
    // such node.
    uint32_t GetNodeParentID(uint32_t id) const;

private:
    friend class CHtmlListReader;

    // A tag read by LoadHTM whose node has not been made yet. Its texts (the tag, each attribute's
    // name and value, then the content, each zero-ended) lie in m_htmlText where the tag stands in
    // the page, so the tag needs no place of its own for them: they begin at its offset, moved on
    // by the shift in force (see HtmlTextShift). Its attributes are told by the zeros between its
    // texts and the next tag's: two for tag and content, two more per attribute.
#pragma pack(push, 1)
    struct HtmlTag {
        uint16_t offset;  // of the tag's '<' in the page, from its block's base (see HtmlOffset)
        // The partner tag by the distance of its id from this tag's (a cell's closing tag is near):
        // 0 none; kHtmlPartnerFar: further than this holds, in m_htmlFarPartners; kHtmlTagGone:
        // the node was deleted.
        int16_t partner;
    };
#pragma pack(pop)
    static_assert(sizeof(HtmlTag) == 4, "a compact tag takes four bytes");
    // The tags go in blocks: a block's base is the offset of its first tag, and its tags' offsets
    // count from there. A block whose tags spread over more than the tags' offsets hold (long
    // texts) keeps its offsets whole in m_htmlWideOffsets, from the index its base names with
    // kHtmlWideBlock added.
    static constexpr size_t kHtmlTagsPerBlock = 64;
    static constexpr uint32_t kHtmlWideBlock = 0x80000000u;  // above any offset of a page
    uint32_t HtmlOffset(size_t slot) const;
    static constexpr int16_t kHtmlTagGone = INT16_MIN;
    static constexpr int16_t kHtmlPartnerFar = INT16_MIN + 1;
    struct HtmlFarPartner {
        uint32_t slot;
        uint32_t partner;  // id
    };
    static_assert(sizeof(HtmlFarPartner) == 8, "a far partner takes eight bytes");
    uint32_t HtmlPartner(size_t slot) const;  // id of the partner of a compact tag, 0 none
    // Texts are mostly shorter than the bytes they are read from; the bytes left over up to the
    // next tag's texts are filled with a double quote, which the reader never keeps in a text.
    static constexpr char kHtmlTextGap = '"';
    // Rarely a tag's texts are longer than its bytes in the page (attributes without a value): the
    // tags after it begin further on, by shift bytes from the tag of slot on (until the next shift).
    struct HtmlTextShift {
        uint32_t slot;
        uint32_t shift;
    };
    static_assert(sizeof(HtmlTextShift) == 8, "a text shift takes eight bytes");
    const char* HtmlTextBegin(size_t slot) const;
    const char* HtmlTextEnd(size_t slot) const;  // after the zero of the slot's content

    PlainNode* NodeAt(int slot) const;       // makes the node of a compact tag; null for none
    PlainNode* MakeHtmlNode(int slot) const;
    const HtmlTag* CompactTag(int slot) const;  // a compact tag whose node is not made yet, else null
    // The slots of the compact tags, made null when the first of their nodes is made; false when
    // memory is exhausted.
    bool MakeSlots() const;
    void ReleaseHtmlTags();

    PlainNode m_rootNode;
    // Owned; slot i holds id i + 1. A null slot (or none yet, after LoadHTM) is a deleted node, or
    // the compact tag of the same slot whose node is not made yet (which GetNode makes, hence
    // mutable).
    mutable CTypedPtrArray<SPtrArray, PlainNode*> m_nodes;
    DeleteNodeFn m_deleteFn = nullptr;
    CRawBuffer<HtmlTag> m_htmlTags;
    CRawBuffer<uint32_t> m_htmlBlockBases;
    std::vector<uint32_t> m_htmlWideOffsets;
    CRawBuffer<char> m_htmlText;
    std::vector<HtmlTextShift> m_htmlTextShifts;  // by slot
    std::vector<HtmlFarPartner> m_htmlFarPartners;  // by slot
};
