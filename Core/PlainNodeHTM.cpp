// RootPlainNode::LoadHTM: HTML-like text into the flat list of tag nodes, closing tags cross-linked
// with their opening tags.
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/AsciiChar.h"
#include "Core/PlainNode.h"

namespace {
constexpr int kHtmlListGrowth = 1000;
}  // namespace

// One pass over the text. What a tag collects goes to scratch buffers first and into its node when
// the next tag begins (or the text ends), so a node's texts are allocated once.
class CHtmlListReader {
public:
    explicit CHtmlListReader(RootPlainNode& root) : m_root(root) {}
    void Read(const char* text);

private:
    enum Mode { TEXT, TAG_NAME, IN_TAG, ATTR_NAME, ATTR_VALUE, QUOTED_VALUE };

    void StartNode(uint32_t offset);
    void FinishNode();
    void ClosingStep();
    void Quote();
    void NewAttribute(char first);
    std::string& AttrName() { return m_attrs[m_currAttr].name; }
    std::string& AttrValue() { return m_attrs[m_currAttr].value; }
    const std::string& KeyOf(const char* tag, size_t n);

    struct ScratchAttr {
        std::string name, value;
    };

    RootPlainNode& m_root;
    Mode m_mode = TEXT;
    // Double quotes are counted only inside a tag: a quote in the text (an inch sign, a quoted name)
    // must not turn the next tag into an attribute value.
    bool m_quote = false;
    PlainNode* m_node = nullptr;
    bool m_nodeListed = false;  // m_node is waiting in m_unmatched
    std::string m_tag, m_content;
    std::vector<ScratchAttr> m_attrs;  // the first m_numAttrs belong to m_node
    size_t m_numAttrs = 0;
    size_t m_currAttr = SIZE_MAX;  // none
    // Tags not (yet) linked to a partner, by tag lower-cased, in text order: a closing tag pairs with
    // the last one of its name that is still unmatched.
    std::unordered_map<std::string, std::vector<PlainNode*>> m_unmatched;
    std::string m_key;
};

const std::string& CHtmlListReader::KeyOf(const char* tag, size_t n) {
    m_key.assign(tag, n);
    for (char& c : m_key) c = AsciiLower(c);
    return m_key;
}

void CHtmlListReader::Read(const char* text) {
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        if (c == '"') {
            Quote();
            continue;
        }
        switch (m_mode) {
            case TEXT:
                if (c == '<') {
                    StartNode(static_cast<uint32_t>(p - text));
                } else if (c == '>') {
                    ClosingStep();
                } else if (c != '=' && m_node) {
                    m_content += c;
                }
                break;
            case TAG_NAME:
                if (c == ' ') {
                    m_mode = IN_TAG;
                    m_currAttr = SIZE_MAX;
                } else if (c == '>') {
                    ClosingStep();
                } else if (c != '<' && c != '=') {
                    m_tag += c;
                }
                break;
            case IN_TAG:
                if (c == '>') {
                    ClosingStep();
                } else if (c != ' ' && c != '<' && c != '=') {
                    NewAttribute(c);
                }
                break;
            case ATTR_NAME:
                if (c == '=') {
                    m_mode = ATTR_VALUE;
                } else if (c == '>') {
                    ClosingStep();
                } else if (c != ' ' && c != '<') {
                    AttrName() += c;
                }
                break;
            case ATTR_VALUE:
                if (c == '>') {
                    ClosingStep();
                } else if (c != ' ' && c != '<' && c != '=') {
                    AttrValue() += c;
                }
                break;
            case QUOTED_VALUE:
                AttrValue() += c;
                break;
        }
    }
    FinishNode();
}

void CHtmlListReader::Quote() {
    if (m_mode == TEXT) return;  // dropped from the content, not counted
    m_quote = !m_quote;
    if (m_quote && m_mode == ATTR_VALUE) m_mode = QUOTED_VALUE;
    if (!m_quote && m_mode == QUOTED_VALUE) m_mode = IN_TAG;
}

void CHtmlListReader::StartNode(uint32_t offset) {
    FinishNode();
    m_node = m_root.AddNodeToRootList(0);
    m_nodeListed = false;
    if (m_node) m_node->SetDataItem(offset);
    m_tag.clear();
    m_content.clear();
    m_numAttrs = 0;
    m_currAttr = SIZE_MAX;
    m_quote = false;
    m_mode = TAG_NAME;
}

void CHtmlListReader::NewAttribute(char first) {
    if (m_numAttrs == m_attrs.size()) m_attrs.emplace_back();
    m_currAttr = m_numAttrs++;
    AttrName().assign(1, first);
    AttrValue().clear();
    m_mode = ATTR_NAME;
}

void CHtmlListReader::ClosingStep() {
    m_mode = TEXT;
    m_currAttr = SIZE_MAX;
    if (!m_node) return;
    if (!m_tag.empty() && m_tag[0] == '/') {
        auto hit = m_unmatched.find(KeyOf(m_tag.data() + 1, m_tag.size() - 1));
        if (hit != m_unmatched.end()) {
            std::vector<PlainNode*>& open = hit->second;
            while (!open.empty() && open.back()->m_parentId != 0) open.pop_back();  // paired meanwhile
            if (!open.empty()) {
                PlainNode* partner = open.back();
                open.pop_back();
                m_node->m_parentId = partner->m_id;
                partner->m_parentId = m_node->m_id;
            }
        }
    }
    // A '>' in the text repeats this step; the tag itself is a candidate only once.
    if (!m_nodeListed && m_node->m_parentId == 0) m_unmatched[KeyOf(m_tag.data(), m_tag.size())].push_back(m_node);
    m_nodeListed = true;
}

void CHtmlListReader::FinishNode() {
    if (!m_node) return;
    if (!m_tag.empty()) m_node->m_tag.ReadFromRam(m_tag.data(), static_cast<int>(m_tag.size()));
    if (!m_content.empty()) m_node->m_content.ReadFromRam(m_content.data(), static_cast<int>(m_content.size()));
    for (size_t i = 0; i < m_numAttrs; ++i) m_node->AddAttr(m_attrs[i].name.c_str(), m_attrs[i].value.c_str());
    m_node = nullptr;
}

int RootPlainNode::LoadHTM(const char* text, CTxt&) {
    ReleaseAllNodes();
    m_nodes.SetSizeInit(kHtmlListGrowth, kHtmlListGrowth);
    if (text) CHtmlListReader(*this).Read(text);
    return GetNumNode();
}

int RootPlainNode::LoadFile(const char* path, CTxt& err) {
    CTxt text;
    const int loaded = text.LoadFromFile(path);
    if (loaded > 0) return LoadHTM(text, err);
    err.Format(":Cannot read %s (%d)", path ? path : "", loaded);
    return -1;
}
