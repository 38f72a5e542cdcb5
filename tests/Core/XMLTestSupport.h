#pragma once
// Helpers of the XML reader and node tree tests: the reader's events as one readable line.
#include <string>

#include "Core/XML.h"
#include "Core/LogRecorder.h"

// Records each event as "open a", "attr x=1", "text a [..]", "end a", "close a", joined by "; ".
struct XmlEventLog {
    std::string line;
    int failAt = -1;       // event at which the callback answers failWith
    int failWith = 0;

    static int Callback(CXML* xml, void* user) {
        auto* self = static_cast<XmlEventLog*>(user);
        const XML_TAGITEM* tag = xml->GetCurrTag();
        const std::string name = tag ? tag->name : "-";
        std::string entry;
        switch (xml->GetXMLEvent()) {
            case XML_EV_TAG_OPEN:
                entry = "open " + name;
                break;
            case XML_EV_ATTR:
                entry = std::string("attr ") + xml->GetAttrID() + "=" + xml->GetAttrTxt();
                break;
            case XML_EV_CONTENT:
                entry = "text " + name + " [" + xml->GetAttrTxt() + "]";
                break;
            case XML_EV_TAG_END:
                entry = "end " + name;
                break;
            case XML_EV_TAG_CLOSE:
                entry = "close " + name;
                break;
        }
        if (!self->line.empty()) self->line += "; ";
        self->line += entry;
        return static_cast<int>(xml->GetXMLEvent()) == self->failAt ? self->failWith : 0;
    }
};
