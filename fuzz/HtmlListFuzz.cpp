// Outside HTML (broker statements) into the flat node list, then the walks the statement importer
// makes over it. Every link names a node of the list whose tag is the partner's: a closing tag
// "/x" links only to an "x" tag, ignoring case.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Core/Log.h"
#include "Core/PlainNode.h"
#include "Core/StrUtil.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LogSetLineWriter([](const char*, char*, int) { return 0; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1000000) return 0;
    std::unique_ptr<char[]> text(new char[size + 1]);
    std::memcpy(text.get(), data, size);
    text[size] = 0;
    RootPlainNode root;
    CTxt err;
    const int count = root.LoadHTM(text.get(), err);
    if (count != root.GetNumNode()) std::abort();
    // What the compact tags tell before any node is made, which the nodes must tell alike.
    struct Compact {
        std::string tag, content;
        uint32_t partner;
    };
    std::vector<Compact> compact;
    for (uint32_t id = 1; id <= static_cast<uint32_t>(count); ++id)
        compact.push_back({root.GetNodeTag(id), root.GetNodeContent(id), root.GetNodeParentID(id)});
    for (int id = 1; id <= count; ++id) {
        PlainNode* node = root.GetNode(id);
        if (!node) std::abort();
        const Compact& told = compact[static_cast<size_t>(id - 1)];
        if (told.tag != static_cast<const char*>(node->GetTag()) ||
            told.content != static_cast<const char*>(node->GetContent()) || told.partner != node->GetParentID())
            std::abort();
        if (node->GetDataItem() >= size || text[node->GetDataItem()] != '<') std::abort();
        const uint32_t partnerId = node->GetParentID();
        if (partnerId == 0) continue;
        PlainNode* partner = node->GetParent();
        if (!partner || partnerId == static_cast<uint32_t>(id)) std::abort();
        const char* tag = node->GetTag();
        const char* other = partner->GetTag();
        const bool closing = partnerId < static_cast<uint32_t>(id);
        const char* opening = closing ? other : tag;
        const char* closer = closing ? tag : other;
        if (closer[0] != '/' || StrCmpNoCase(opening, closer + 1, 1) != 0) std::abort();
        if (id <= 64) {
            node->FindChildByTag("td");
            node->LoadChildren("td");
            node->GetNumDesc();
        }
    }
    for (PlainNode* tr = root.FindTag("tr"); tr; tr = root.FindTag("tr", tr->GetPlainID())) {
        PlainNode* cell = root.FindContentTag("td", nullptr, tr->GetPlainID(), tr->GetPlainID() + tr->GetDiff());
        CTxt decoded;
        if (cell) cell->GetContentBin(decoded);
    }
    root.FindContentTag("TD", "AccountID");
    root.FindContentTag("td", "<stocks");
    root.FindContent("Cash Activity");
    return 0;
}
