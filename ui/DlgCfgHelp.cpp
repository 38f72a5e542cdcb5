// The help of a configuration parameter: its text, wrapped into lines, with rules and pictures.
#include <cstring>
#include <string>

#include "Core/FileUtil.h"
#include "Core/StrFld.h"
#include "Core/StrUtil.h"
#include "ui/DlgCfgDef.h"

namespace {

// A line breaks at a blank that would be its 80th character or a later one.
constexpr size_t kWrapColumn = 79;

bool StartsNoCase(const std::string& line, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return line.size() >= n && StrCmpNoCase(line.substr(0, n).c_str(), prefix, 1) == 0;
}

void AddLine(const std::string& line, std::vector<CCfgHelpLine>& lines) {
    CCfgHelpLine out;
    // A marker counts only at the very start of a line. For "{Pic:2}" the second field after
    // splitting at ':' is "2}", and removing the braces leaves "2".
    if (StartsNoCase(line, "{Pic")) {
        out.kind = CCfgHelpLine::kPicture;
        strfldTxt(line.c_str(), ':', 2, 0, out.text);
        out.text.RemoveCharList("{}");
    } else if (StartsNoCase(line, "{Line")) {
        out.kind = CCfgHelpLine::kRule;
    } else {
        out.text = line.c_str();
    }
    lines.push_back(std::move(out));
}

}  // namespace

void CDlgCfgDef::LayoutHelpText(const char* text, std::vector<CCfgHelpLine>& lines) {
    lines.clear();
    std::string all = text ? text : "";
    // The added newline sends the last line through the same branch as the others. An empty text
    // thus gives one empty line.
    all += '\n';
    std::string line;
    bool droppingBlanks = false;
    for (char c : all) {
        if (c == '\r') continue;
        if (c == '\n') {
            AddLine(line, lines);
            line.clear();
            droppingBlanks = false;
            continue;
        }
        if (c == ' ') {
            if (droppingBlanks) continue;
            // With 79 characters collected, this blank would be the 80th: the line ends here, and
            // the blank and those right after it are dropped. Breaks happen only at blanks, so a
            // longer word stays whole and its line runs past the limit.
            if (line.size() >= kWrapColumn) {
                AddLine(line, lines);
                line.clear();
                droppingBlanks = true;
                continue;
            }
        }
        droppingBlanks = false;
        line += c;
    }
}

int CDlgCfgDef::GetHelpFileName(const char* picture, CTxt& out, int kind) const {
    CTxt base;
    if (m_baseDir.IsFilled()) base.Format("%s/", static_cast<const char*>(m_baseDir));
    const char* item = m_current ? static_cast<const char*>(m_current->m_name) : "";
    if (kind == 1) return out.Format("%s%s.txt", static_cast<const char*>(base), item);
    static const char* const kExtensions[] = {"jpeg", "jpg", "gif"};
    for (const char* ext : kExtensions) {
        out.Format("%s%s%s.%s", static_cast<const char*>(base), item, picture ? picture : "", ext);
        // An empty file counts as missing. For item Drive and picture "2" the names tried are
        // Drive2.jpeg, Drive2.jpg and Drive2.gif, in that order.
        if (FileSize(out) > 0) return out.GetLength();
    }
    out.Empty();
    return -1;
}

int CDlgCfgDef::LoadHelpText(std::vector<CCfgHelpLine>& lines) {
    m_helpText.Empty();
    if (m_current && m_current->m_node) m_current->m_node->GetContentBin(m_helpText);
    if (m_helpText.IsEmpty()) {
        CTxt file;
        GetHelpFileName(nullptr, file, 1);
        // A failed load can leave its error message in the text, which must not be shown as help.
        if (m_helpText.LoadFromFile(file) < 0) m_helpText.Empty();
    }
    LayoutHelpText(m_helpText, lines);
    return static_cast<int>(lines.size());
}
