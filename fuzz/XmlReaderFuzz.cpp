// Outside XML text through the reader in memory mode, built into a node tree the way the
// configuration dialog builds its definition. Whatever parses is saved as XML, and the saved text
// must parse again and save to the same bytes a second time.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Core/Clock.h"
#include "Core/Log.h"
#include "Core/MsgBox.h"
#include "Core/PlainNode.h"
#include "Core/XML.h"

namespace {

int BuildTree(CXML* xml, void* user) {
    auto* root = static_cast<RootPlainNode*>(user);
    XML_TAGITEM* tag = xml->GetCurrTag();
    if (!tag || tag->name[0] == '!' || tag->name[0] == '?') return 0;
    auto* node = static_cast<PlainNode*>(tag->node);
    switch (xml->GetXMLEvent()) {
        case XML_EV_TAG_OPEN:
            if (xml->GetDepth() == 1) {
                node = &root->GetRootNode();
                node->SetRootPlain(root);
            } else {
                XML_TAGITEM* parent = xml->GetTag(1);
                auto* parentNode = parent ? static_cast<PlainNode*>(parent->node) : nullptr;
                node = parentNode ? parentNode->AddNode() : nullptr;
            }
            if (node) node->SetTag(tag->name);
            tag->node = node;
            break;
        case XML_EV_ATTR:
            if (node) node->AddAttr(xml->GetAttrID(), xml->GetAttrTxt());
            break;
        case XML_EV_CONTENT:
            if (node && node->GetContent().IsEmpty()) node->SetContent(xml->GetAttrTxt());
            break;
        default:
            break;
    }
    // The reader's accessors during the parse.
    xml->GetTag(1);
    xml->GetLine();
    xml->GetCol();
    return 0;
}

// Parses text into root; the reader's result.
int Parse(const char* text, RootPlainNode& root) {
    root.ReleaseAllNodes();
    CXML xml;
    xml.SetFlg(XML_FLG_TEXT_IN_MEMORY | XML_FLG_NO_ERROR_BOXES | XML_FLG_WARNING_BOXES);
    return xml.LoadFile(text, BuildTree, &root);
}

std::string Save(RootPlainNode& root) {
    char* data = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&data, &size);
    if (!f) std::abort();
    SAVE_INFO info;
    info.maxDepth = -1;
    info.file = f;
    if (PlainNode::SaveXMLPersistSaveIterate(&root.GetRootNode(), 0, &info) < 0) std::abort();
    std::fclose(f);
    std::string text(data, size);
    std::free(data);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LogSetLineWriter([](const char*, char*, int) { return 0; });
    KlxSetMsgBox([](void*, const char*, const char*, unsigned) { return KLX_IDOK; });
    KlxClockTime t;
    t.year = 2026;
    t.month = 1;
    t.day = 2;
    KlxSetFixedClock(t);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 200000) return 0;
    // An allocation of exactly the text: a read beyond its zero is caught.
    std::unique_ptr<char[]> text(new char[size + 1]);
    std::memcpy(text.get(), data, size);
    text[size] = 0;
    RootPlainNode root;
    if (Parse(text.get(), root) != 0) return 0;
    root.GetRootNode().IterateNodes(0, [](PlainNode* node, void*, void*) {
        CTxt decoded;
        node->GetContentBin(decoded);
        return 0;
    }, nullptr, nullptr);
    const std::string first = Save(root);
    if (Parse(first.c_str(), root) != 0) std::abort();
    const std::string second = Save(root);
    if (Parse(second.c_str(), root) != 0) std::abort();
    if (Save(root) != second) std::abort();
    return 0;
}
