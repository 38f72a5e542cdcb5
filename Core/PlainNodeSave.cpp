// PlainNode::SaveXML: a node and its subtree as an indented XML file that CXML reads back.
#include <new>
#include <string>

#include "Core/Clock.h"
#include "Core/FileUtil.h"
#include "Core/KLXDateTime.h"
#include "Core/Log.h"
#include "Core/PlainNode.h"
#include "Core/ReplaceFile.h"
#include "Core/SysUtil.h"
#include "Core/XMLText.h"

namespace {
// SaveOpen and SaveClose both take the name from here at level 0, so the opening and closing tags
// match whatever m_tag the top node carries.
constexpr const char* kTopTag = "ROOT";  // the top node is always written under this name

// Stops at the first CR or LF, so a text of "one", a line break and "two" is written as "one"
// only.
void AppendEscapedLine(std::string& out, const char* text) {
    for (const char* p = text; *p && *p != '\r' && *p != '\n'; ++p) XmlAppendEscaped(out, static_cast<unsigned char>(*p));
}
}  // namespace

// The reader keeps a backslash in an attribute value together with the character after it, so a
// backslash is written as its entity: a value ending in one (a folder such as C:\Data\) then reads
// back as it was.
int PlainNodeAttr::SaveAttr(std::string& out, int, int) const {
    const size_t before = out.size();
    out += ' ';
    out += static_cast<const char*>(name);
    out += "=\"";
    for (const char* p = value; *p; ++p) {
        if (*p == '\\')
            out += "&#x5C;";
        else
            XmlAppendEscaped(out, static_cast<unsigned char>(*p));
    }
    out += '"';
    return static_cast<int>(out.size() - before);
}

// Three spaces a level, so level 2 starts at column 6. The guard matters: a negative level cast to
// size_t would ask for an enormous string.
void PlainNode::AppendIndent(std::string& out, int level) const {
    if (level > 0) out.append(static_cast<size_t>(level) * 3, ' ');
}

// Leaves the tag without its '>' so that SaveAttr can still append to it. SaveContent must follow,
// because it ends the tag.
int PlainNode::SaveOpen(std::string& out, int level) const {
    const size_t before = out.size();
    if (level == 0) {
        const KlxClockTime now = KlxLocalNow();
        char machine[1000];
        // The buffer starts uninitialised, so on failure it is made an empty string before "%s"
        // reads it.
        if (GetMachineName(machine) < 0) machine[0] = 0;
        CTxt header;
        // The fields are zero-padded to a fixed width: 5 March 2024, 09:07:03 gives
        // Date="20240305" Time="090703".
        header.Format("<!--- Date=\"%04d%02d%02d\" Time=\"%02d%02d%02d\" Machine=\"%s\" -->\r\n<%s", now.year, now.month,
                      now.day, now.hour, now.minute, now.second, machine, kTopTag);
        out += static_cast<const char*>(header);
    } else {
        AppendIndent(out, level);
        out += '<';
        out += static_cast<const char*>(m_tag);
    }
    return static_cast<int>(out.size() - before);
}

// Ends the opening tag in one of four ways: "/>" for a bare node, ">" and a line break for
// children only, ">text" for content only, and ">text" with a line break for both. SaveClose tests
// the same two members, so a change here needs its counterpart there.
int PlainNode::SaveContent(std::string& out, int) const {
    const size_t before = out.size();
    const bool children = !m_childIds.empty();
    if (m_content.IsEmpty()) {
        out += children ? ">\r\n" : "/>\r\n";
    } else {
        out += '>';
        AppendEscapedLine(out, m_content);  // the first line only
        if (children) out += "\r\n";
    }
    return static_cast<int>(out.size() - before);
}

// A node with neither content nor children was closed by "/>" (the top node too, so that an empty
// tree is still a readable file).
int PlainNode::SaveClose(std::string& out, int level) const {
    const size_t before = out.size();
    const char* tag = level == 0 ? kTopTag : static_cast<const char*>(m_tag);
    // Tests the child ids, not what was really written: a node whose children were cut off by
    // maxDepth or skipTags was opened with ">" and still needs its end tag. Without children the
    // end tag follows the content on the same line, hence no indent.
    if (!m_childIds.empty()) {
        AppendIndent(out, level);
    } else if (m_content.IsEmpty()) {
        return 0;
    }
    out += "</";
    out += tag;
    out += ">\r\n";
    return static_cast<int>(out.size() - before);
}

// Writes the opening part, then the children by recursion, then the end tag. A null node or a
// skipped tag returns 0, is not counted and takes its whole subtree with it.
int PlainNode::SaveXMLPersistSaveIterate(PlainNode* node, int level, SAVE_INFO* info) {
    if (!node || !info) return 0;
    // This changes the tree itself, not just the output, and comes before the skip test, so
    // "NOTAG" in skipTags matches nodes without a tag.
    if (node->m_tag.IsEmpty()) node->m_tag = "NOTAG";
    const char* tag = node->m_tag;
    if (info->skipTags.GetSize() > 0 && info->skipTags.FindString(tag) >= 0) return 0;
    if (info->flags & SAVE_LOG_NODES) LOGTRACE("Persist", 0, "PersistSaveIt: [%d] %s", level, tag);
    std::string text;
    try {
        node->SaveOpen(text, level);
        for (int i = 0; i < node->m_attrs.GetSize(); ++i) {
            const PlainNodeAttr* attr = node->m_attrs[i];
            // An attribute without a name would come out as ="value", which is not XML.
            if (attr->name.IsFilled()) attr->SaveAttr(text, level, i + 1);
        }
        node->SaveContent(text, level);
    } catch (const std::bad_alloc&) {
        LOGTRACE("Persist", 0, "PersistSaveIt: Out of memory in Node '%s'", tag);
        return SAVE_ERR_NO_MEMORY;
    }
    // Counts nodes even when info->file is null, so the walk can also run without output.
    ++info->count;
    if (info->file && std::fwrite(text.data(), 1, text.size(), info->file) != text.size())
        LOGTRACE("Persist", 0, "PersistSaveIt: Write error in Node '%s'", tag);
    // A negative maxDepth means no limit. With 0 only the top node is written, with 1 the top node
    // and its direct children.
    if (level < info->maxDepth || info->maxDepth < 0) {
        for (size_t i = 0; i < node->m_childIds.size(); ++i) SaveXMLPersistSaveIterate(node->GetChild(i), level + 1, info);
    }
    // The buffer is reused for the end tag; it stays empty if the node was closed by "/>".
    text.clear();
    node->SaveClose(text, level);
    if (info->file && !text.empty() && std::fwrite(text.data(), 1, text.size(), info->file) != text.size())
        LOGTRACE("Persist", 0, "PersistSaveIt: Write error in Node '%s'", tag);
    return 0;
}

int PlainNode::SaveXML(const char* path, CTxt& err, PlainNode* node, long flags, SAVE_INFO* info) {
    if (!path) path = "Save.xml";
    SAVE_INFO local;
    // With an info from the caller, SAVE_LOG_NODES is read from info->flags, while the flags
    // argument still decides about error boxes and the backup copy.
    if (!info) {
        local.flags = flags;
        info = &local;
    }
    // The file is replaced only by a complete text: a failed save leaves the last good one.
    CReplaceFile out;
    if (out.Open(path) != 0) {
        err.Format("Save: Cannot open file '%s' (%s)", path, out.Reason().c_str());
        if (flags & SAVE_ERROR_BOXES) LOGBOX("SaveXML", "%s", static_cast<const char*>(err));
        return SAVE_ERR_CANNOT_OPEN;
    }
    info->file = out.Stream();
    int result = SaveXMLPersistSaveIterate(node, 0, info);
    // The stream belongs to the local CReplaceFile, so the caller's info must not keep a pointer
    // to it after the return.
    info->file = nullptr;
    if (result < 0) {
        out.Abandon();
        err.Format("Save: Error %d in file '%s'", result, path);
        if (flags & SAVE_ERROR_BOXES) LOGBOX("SavXML", "%s", static_cast<const char*>(err));
        return result;
    }
    if (out.Commit() != 0) {
        err.Format("Save: Cannot write file '%s' (%s)", path, out.Reason().c_str());
        if (flags & SAVE_ERROR_BOXES) LOGBOX("SaveXML", "%s", static_cast<const char*>(err));
        return SAVE_ERR_CANNOT_WRITE;
    }
    result = static_cast<int>(info->count);
    if (flags & SAVE_BACKUP_COPY) {
        MakeDirs("Backup", 0);
        CTxt stamp, name, backup;
        CKLXDateTime::GetFileTimeStamp(stamp);
        GetPathPart(path, 5, name);
        backup.Format("Backup/%s_%s", static_cast<const char*>(stamp), static_cast<const char*>(name));
        // Clearing SAVE_BACKUP_COPY ends the recursion after one extra save. The backup's result
        // is returned, so an error from here can arrive although the main file has already been
        // committed.
        return SaveXML(backup, err, node, flags & ~SAVE_BACKUP_COPY, info);
    }
    return result;
}
