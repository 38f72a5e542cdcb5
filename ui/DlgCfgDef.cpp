// Loading the configuration definition and building the parameter records from it.
#include "ui/DlgCfgDef.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

#include "Core/Ini.h"
#include "Core/Log.h"
#include "Core/StrFld.h"
#include "Core/StrUtil.h"
#include "Core/XML.h"
#include "ui/DlgCfgValueList.h"

namespace {

// The reader's option bit that logs every event of the tree builder.
constexpr long kLogEvents = 0x10;
// Tag item flag of the outermost element.
constexpr uint16_t kRootTag = 0x10;

bool IsFolder(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// The first element with the tag, the outermost one included.
PlainNode* FindElement(RootPlainNode& def, const char* tag) {
    if (StrCmpNoCase(def.GetRootNode().GetTag(), tag, 1) == 0) return &def.GetRootNode();
    return def.FindTag(tag);
}

}  // namespace

CDlgCfgDef::~CDlgCfgDef() { RemoveItems(); }

// The tree grows along the reader's open tags: the opening event stores the new node in tag->node,
// and the attribute and content events that follow take it from there. A child element reaches its
// parent's node through GetTag(1).
int CDlgCfgDef::LoadSysDefCallback(CXML* xml, void* user) {
    auto* def = static_cast<RootPlainNode*>(user);
    XML_TAGITEM* tag = xml->GetCurrTag();
    // Tags such as "?xml" or "!--" get no node and leave no trace in the tree.
    if (!tag || tag->name[0] == '?' || tag->name[0] == '!') return 0;
    const bool log = (xml->GetFlg() & kLogEvents) != 0;
    auto* node = static_cast<PlainNode*>(tag->node);
    switch (xml->GetXMLEvent()) {
        case XML_EV_TAG_OPEN:
            // The outermost element fills the root node that the tree already has; deeper elements
            // are added below their parent.
            if (xml->GetDepth() == 1) {
                node = &def->GetRootNode();
                node->SetRootPlain(def);
                node->SetTag(tag->name);
                tag->flags |= kRootTag;
                if (log) LOGTRACE("DlgCfg", 12, "Root: OpenTag : [%ld] %s", xml->GetDepth(), tag->name);
            } else {
                XML_TAGITEM* parentTag = xml->GetTag(1);
                auto* parent = parentTag ? static_cast<PlainNode*>(parentTag->node) : nullptr;
                // An element whose parent has no node gets none either; the null checks below then
                // skip its attributes and content.
                node = parent ? parent->AddNode() : nullptr;
                if (node) node->SetTag(tag->name);
                tag->parent = parent;
                if (log)
                    LOGTRACE("DlgCfg", 12, "ID%5u: OpenTag : [%ld] %s", node ? node->GetPlainID() : 0u,
                             xml->GetDepth(), tag->name);
            }
            tag->node = node;
            break;
        case XML_EV_ATTR:
            if (node) node->AddAttr(xml->GetAttrID(), xml->GetAttrTxt());
            if (log) LOGTRACE("DlgCfg", 12, "NewAttr : [%ld] %s", xml->GetDepth(), xml->GetAttrID());
            break;
        case XML_EV_CONTENT:
            // Only the text before the first child counts as the element's content.
            if (node && xml->GetDepth() >= 3 && node->GetContent().IsEmpty()) node->SetContent(xml->GetAttrTxt());
            if (log) LOGTRACE("DlgCfg", 12, "ID%5u: Data: %s", node ? node->GetPlainID() : 0u, xml->GetAttrTxt());
            break;
        case XML_EV_TAG_END:
            if (log) LOGTRACE("DlgCfg", 12, "EndTag  : [%ld] %s", xml->GetDepth(), tag->name);
            break;
        case XML_EV_TAG_CLOSE:
            if (log) LOGTRACE("DlgCfg", 12, "CloseTag: [%ld] %s", xml->GetDepth(), tag->name);
            break;
    }
    return 0;
}

int CDlgCfgDef::LoadSysDef(const char* path, CTxt& err) {
    if (!path) path = "";
    CTxt text;
    if (text.LoadFromFile(path) < 0) {
        // After a failed load the text holds the error message instead of the file's contents.
        err = text;
        return kCfgErrFile;
    }
    m_path = path;
    // The pointer into the old tree is dropped before the nodes are released. The root node is
    // used again, so its tag and content are cleared by hand; otherwise FindElement could still
    // match the tag of the file loaded before.
    m_cfgDef = nullptr;
    m_def.ReleaseAllNodes();
    m_def.GetRootNode().SetTag("");
    m_def.GetRootNode().SetContent("");
    CXML xml;
    // The file has been read already, so LoadFile is told that its first argument is the XML text
    // and not a file name.
    xml.SetFlg(XML_FLG_TEXT_IN_MEMORY);
    const int parsed = xml.LoadFile(text, LoadSysDefCallback, &m_def);
    if (parsed < 0) {
        err.Format("Parse Erorr in '%s' (%d)", path, parsed);
        return kCfgErrParse;
    }

    m_title.Empty();
    PlainNode* sysDef = FindElement(m_def, "SysDef");
    if (!sysDef) {
        err.Format("Incomplete System Definition file - SysDef missing (%s)", path);
        return kCfgErrNoSysDef;
    }
    PlainNode* title = sysDef->FindTag("Title");
    if (!title) {
        err.Format("Incomplete System Definition file - Title missing in SysDef (%s)", path);
        return kCfgErrNoTitle;
    }
    PlainNode* cfgDef = FindElement(m_def, "CfgDef");
    if (!cfgDef) {
        err.Format("Incomplete System Definition file - CfgDef Section missing (%s)", path);
        return kCfgErrNoCfgDef;
    }
    // Up to here a failed load leaves GetCfgDefNode null; the attribute errors further down return
    // with it set.
    m_cfgDef = cfgDef;
    m_title = title->GetContent();
    m_title.Trim();

    // A base folder that is already set, by the caller or by an earlier load, takes precedence
    // over the BaseDir element. An empty element passes without the folder check.
    if (m_baseDir.IsEmpty()) {
        if (PlainNode* baseDir = sysDef->FindTag("BaseDir")) {
            CTxt folder = baseDir->GetContent();
            folder.Trim();
            if (folder.IsFilled() && !IsFolder(folder)) {
                err.Format("Invalid Base Foldder %s\r\n(%s)", static_cast<const char*>(folder), path);
                return kCfgErrAttribute;
            }
            folder.MakeFn();
            m_baseDir = folder;
        }
    }
    if (PlainNode* appName = sysDef->FindTag("AppName")) m_appName = appName->GetContent();

    cfgDef->GetAttrText("SectionName", m_sectionName);
    if (m_sectionName.IsEmpty()) {
        // The third place names the element that lacks the attribute.
        err.Format("Missing %s attribute %s\r\n(%s)", "SectionName", path, "CfgDef");
        return kCfgErrAttribute;
    }
    cfgDef->GetAttrText("Intro", m_intro);
    int treePercent = 0;
    // GetAttrInt answers 0 on success. The percentage is taken of 400 dialog units, so
    // TreeWidth="30" gives a tree of 30 * 400 / 100 = 120 units. Without the attribute both
    // members keep their values.
    if (cfgDef->GetAttrInt("TreeWidth", &treePercent) == 0) {
        m_treePercent = treePercent;
        m_treeWidth = treePercent * 400 / 100;
    }
    CTxt size;
    // "50,80" sets a width of 50 and a height of 80 percent. A part that is not above 0 leaves its
    // member unchanged, so one of the two can be given alone.
    if (cfgDef->GetAttrText("Size", size) > 0) {
        const int width = strfldInt(size, ',', 1);
        const int height = strfldInt(size, ',', 2);
        if (width > 0) m_widthPercent = width;
        if (height > 0) m_heightPercent = height;
    }
    return 0;
}

CDlgCfgItem* CDlgCfgDef::CreateItem(PlainNode* node, void* unused, CTxt& err) {
    (void)unused;
    if (!node) return nullptr;
    // The unique_ptr owns the record until it is released to m_items, so the early returns below
    // free it and the list holds only finished records.
    auto item = std::make_unique<CDlgCfgItem>(node);
    node->GetAttrText("Name", item->m_name);
    if (item->m_name.IsEmpty()) return nullptr;
    if (node->GetAttrText("Sect", item->m_sect) <= 0) item->m_sect = m_sectionName;
    node->GetAttrText("Reg", item->m_reg);
    if (PlainNode* section = node->GetParent()) section->GetAttrText("Name", item->m_sectTitle);
    node->GetAttrText("Dflt", item->m_dflt);
    // An element without a Type attribute is an Int.
    CTxt type("Int");
    if (node->FindAttr("Type")) node->GetAttrText("Type", type);
    // The type has to be settled before the values are read, because the float branch below tests
    // it and Normalise brings texts into the form of that type.
    if (item->ApplyTypeTokens(type) == kCfgNone) {
        err.Format("Unknown Type in %s", static_cast<const char*>(type));
        return nullptr;
    }

    CTxt stored;
    item->ReadStored(stored);
    if (item->m_type == kCfgFloat && !item->UsesRegistry()) {
        // The float read writes the key back in its normal form, as every typed read does.
        IniGetFloat(item->m_sect, item->m_name, static_cast<float>(std::atof(item->m_dflt)));
    }
    // A default that does not suit the type is no error here; its message is dropped.
    CTxt ignored;
    CTxt dfltText;
    item->Normalise(item->m_dflt, dfltText, item->m_dfltVal, ignored);
    CTxt normError;
    if (item->Normalise(stored, item->m_currTxt, item->m_currVal, normError) < 0) {
        // A stored text that stands for no value of the type is shown as it is.
        LOGTRACE("DlgCfg", 12, "Stored value of %s kept as read: %s", static_cast<const char*>(item->m_name),
                 static_cast<const char*>(normError));
        item->m_currTxt = stored;
        item->m_currVal.SetText(stored);
    }
    // Entered and current value start out equal. ChgData replaces just the entered pair, so the
    // current one stays as the value at opening that later entries are compared with.
    item->m_enteredTxt = item->m_currTxt;
    item->m_enteredVal.SetVal(&item->m_currVal);
    CDlgCfgItem* made = item.release();
    m_items.Add(made);
    return made;
}

int CDlgCfgDef::ExpandValueList(int type, const char* list, CTxt& result) {
    (void)type;
    CTxt out, err;
    // List and error message come back through the same result, so a caller must test the count
    // for -1 before using the text as a list.
    const int count = ExpandCfgValueList(list, out, err);
    result = count < 0 ? err : out;
    return count;
}

int CDlgCfgDef::ChgData(const char* text, CTxt& err) {
    if (!m_current) {
        err = "ChgData: Missing current Item";
        return -1;
    }
    CTxt normal;
    CDataValue value;
    // Normalising into locals first keeps a rejected text from touching the item.
    if (m_current->Normalise(text, normal, value, err) < 0) return -1;
    m_current->m_enteredVal.SetVal(&value);
    m_current->m_enteredTxt = normal;
    // The flag is worked out afresh with each entry: with 5 at opening, entering 7 sets it to 1
    // and entering 5 again sets it back to 0.
    m_current->m_changed = value.Compare(&m_current->m_currVal) != 0 ? 1 : 0;
    return 0;
}

int CDlgCfgDef::StoreEntered(CTxt& msg) {
    if (!m_current) {
        msg = "ChgData: Missing current Item";
        return -1;
    }
    CDlgCfgItem& item = *m_current;
    // The old text must be read before the write replaces it, as both the comparison and the
    // report need it.
    CTxt old;
    if (item.UsesRegistry())
        item.ReadStored(old);
    else
        IniReadTxt(item.m_sect, item.m_name, "", old);
    // The write happens even when the text is the same; the comparison after it only decides on
    // the report. A change from "Yes" to "YES" is therefore stored but answers 0.
    if (item.WriteStored(item.m_enteredTxt, msg) < 0) return -1;
    if (StrCmpNoCase(old, item.m_enteredTxt, 1) == 0) return 0;
    msg.Format("Updated %s Parameter %s:\r\n%s -> %s", static_cast<const char*>(item.m_sectTitle),
               static_cast<const char*>(item.m_name), static_cast<const char*>(old),
               static_cast<const char*>(item.m_enteredTxt));
    return 1;
}

// StoreEntered does not reset m_changed itself, so a parameter that was changed and then stored
// still counts.
int CDlgCfgDef::CountChanged() const {
    int count = 0;
    for (int i = 0; i < m_items.GetSize(); ++i)
        if (m_items.GetAt(i)->m_changed) ++count;
    return count;
}

// With the same name in two sections the first in list order is found. A null name is compared as
// an empty one, which no record from CreateItem has.
CDlgCfgItem* CDlgCfgDef::FindItem(const char* name) const {
    for (int i = 0; i < m_items.GetSize(); ++i)
        if (StrCmpNoCase(m_items.GetAt(i)->m_name, name ? name : "", 1) == 0) return m_items.GetAt(i);
    return nullptr;
}

// m_current points to one of the records deleted here, so it is cleared first. Calling this again
// on the emptied list does nothing.
void CDlgCfgDef::RemoveItems() {
    m_current = nullptr;
    for (int i = 0; i < m_items.GetSize(); ++i) delete m_items.GetAt(i);
    m_items.RemoveAll();
}
