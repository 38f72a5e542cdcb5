// Loading an exit-definition file: settings lines, definition lines with their value lists and
// ranges, and the combinations that the lists span.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Core/StrFld.h"
#include "Core/TxtArray.h"
#include "backtest/LibraryMembers.h"
#include "backtest/PosExitMgr.h"

namespace {

// Turns the text of a definition file into the manager's list of definitions and the number of
// combinations they span. LoadDefFile walks the lines from top to bottom; settings act at once on
// the manager, and ReadDefValues hands each value list to ReadList, which converts values with the
// settings in force at that moment. A setting therefore affects only the definition lines below
// it. When all lines are read, each definition gets the stride that SelectVariation later uses to
// decode a combination number. Any error releases all definitions, so a file is loaded whole or
// not at all.
std::string Trimmed(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// A text shorter than the prefix fails at its terminating zero, so nothing is read past its end.
bool StartsNoCase(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix)
        if (tolower(static_cast<unsigned char>(*text)) != tolower(static_cast<unsigned char>(*prefix))) return false;
    return true;
}

// The fields of text between delim characters, the last one kept only when text does not end with
// delim (so "10|" is one field); none for an empty text.
std::vector<std::string> Fields(const std::string& text, char delim) {
    std::vector<std::string> out;
    // Without this an empty text would come out as one empty field, and an empty list would be
    // read as holding a value.
    if (strfldCount(text.c_str(), delim) == 0) return out;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(delim, start);
        if (at == std::string::npos) {
            // An empty field in the middle is kept, so "a||b" gives three fields and later lists
            // keep their positions.
            if (start < text.size() || out.empty()) out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    return out;
}

}  // namespace

// Returns the number of combinations, at least 1, or -1 when the file cannot be read and -2 when
// its content is refused, with the reason in error.
int CPosExitMgr::LoadDefFile(const char* path, CTxt& error) {
    // Released before the file is opened, so a failed load leaves no definitions of the previous
    // file behind.
    ReleaseDefs();
    m_flags = 0;
    m_useAmount = m_useAmountStart;  // an earlier file's UseTick does not carry over
    CTxtArray lines;
    CTxt msg;
    if (lines.LoadFromFile(path ? path : "", msg, 1) < 0) {
        error = msg;
        return -1;
    }
    m_defPath = path;
    for (int i = 0; i < lines.GetSize(); ++i) {
        const int lineNo = i + 1;
        const char* raw = lines.GetAtTxt(i);
        const std::string line = raw ? raw : "";
        // A semicolon starts a comment only in the first column.
        if (line.empty() || line[0] == ';') continue;
        const size_t colon = line.find(':');
        // Without a colon find gives npos and substr takes the whole line, so a bare "UseTick" is
        // recognised too.
        const std::string keyword = Trimmed(line.substr(0, colon));
        if (keyword.empty()) continue;
        if (CompareNoCase(keyword.c_str(), "UseTick") == 0) {
            m_useAmount = 0;
            continue;
        }
        if (CompareNoCase(keyword.c_str(), "UseAmount") == 0) {
            m_useAmount = 1;
            continue;
        }
        if (CompareNoCase(keyword.c_str(), "AllowExit") == 0) {
            // The flag can only be set here; it was cleared at the start of the load, so a file
            // without this line allows exits.
            if (strfldInt(line.c_str(), ':', 2) <= 0) m_flags |= kNoExitFlag;
            continue;
        }
        if (const PemKeyword* row = PemFindKeyword(keyword.c_str())) {
            // Looks only at definitions that were kept: a line dropped for an empty list does not
            // block a later line with the same keyword.
            if (FindDef(row->keyword)) {
                error.Format("Line#%02d: Duplicate Exit Instruction: %s\r\n(%s)", lineNo, line.c_str(), path);
                ReleaseDefs();
                return -2;
            }
            auto* def = new CPEMDef;
            def->m_kind = row->kind;
            def->m_name = row->name;
            def->m_keyword = row->keyword;
            def->m_listCount = row->lists;
            def->m_owner = this;
            const int r = ReadDefValues(def, *row, line.c_str(), lineNo, path, error);
            // On an error the definition is still owned here. On 0 it belongs to m_defs or is
            // already deleted, so it must not be touched after this test.
            if (r < 0) {
                delete def;
                ReleaseDefs();
                return r;
            }
            continue;
        }
        const char* text = line.c_str();
        const char* eq = strchr(text, '=');
        // The prefixes include the equals sign, so eq is not null in these branches and "Tick="
        // cannot match a "TickAmount=" line. They are compared with the untrimmed line, so they
        // must start in the first column.
        if (StartsNoCase(text, "Comm=")) {
            m_commission = static_cast<float>(PemNumber(eq + 1));
        } else if (StartsNoCase(text, "TickAmount=")) {
            m_amountPerTick = static_cast<float>(PemNumber(eq + 1));
        } else if (StartsNoCase(text, "Tick=")) {
            m_tickSize = static_cast<float>(PemNumber(eq + 1));
        } else {
            error.Format("Line#%02d:\r\nUnknown Exit Instruction: %s\r\n(%s)", lineNo, text, path);
            ReleaseDefs();
            return -2;
        }
    }
    // Every loaded set has an end-of-data exit. Its single value multiplies the combinations by 1,
    // so adding it changes no count.
    if (!FindDef("EoData")) {
        auto* def = new CPEMDef;
        const PemKeyword* row = PemFindKeyword("EoData");
        def->m_kind = row->kind;
        def->m_name = row->name;
        def->m_keyword = row->keyword;
        def->m_listCount = 1;
        def->m_owner = this;
        def->AddValue(0, 1);
        m_defs.Add(def);
    }
    // Each definition's stride is the product of the variation counts before it; counted in 64
    // bits, so that a file of many long lists is refused instead of wrapping round.
    int64_t combinations = 1;
    for (int i = 0; i < m_defs.GetSize(); ++i) {
        CPEMDef* def = m_defs[i];
        // Definitions with 6 and 4 variations get strides 1 and 6, and 24 combinations in all. The
        // cast cannot lose anything, because the limit was checked after the previous definition.
        def->m_stride = static_cast<int>(combinations);
        // Reset also stores the variation count, which SelectVariation needs to be above 0 to keep
        // the definition active.
        def->Reset();
        int64_t variations = 1;
        for (int l = 0; l < def->m_listCount; ++l) variations *= def->GetListSize(l);
        combinations *= variations;
        if (combinations > kMaxCombinations) {
            error.Format("Too many Exit Combinations (more than %d)\r\n(%s)", static_cast<int>(kMaxCombinations),
                         path);
            ReleaseDefs();
            return -2;
        }
    }
    m_combinations = static_cast<int>(combinations);
    return m_combinations;
}

// Reads the part after the colon into the definition and, on success, hands the definition over to
// m_defs. Returns 0 when the line is done, or a negative code with error filled in, and then the
// caller still owns the definition.
int CPosExitMgr::ReadDefValues(CPEMDef* def, const PemKeyword& row, const char* line, int lineNo,
                               const char* path, CTxt& error) {
    const char* colon = strchr(line, ':');
    std::string values = colon ? colon + 1 : "";
    const int found = strfldCount(values.c_str(), '|');
    if (found == 1 && row.lists == 2) {
        // The second list may be left out: "Stop:20" is read as "20|0", a stop that does not move
        // with age.
        values += "|0";
    } else if (found != row.lists) {
        error.Format("Line#%02d:\r\nExpected %d Value Lists - but found %d in:%s\r\n(%s)", lineNo, row.lists, found,
                     line, path);
        return -2;
    }
    const std::vector<std::string> lists = Fields(values, '|');
    for (int l = 0; l < row.lists && l < 2; ++l) {
        const std::string text = l < static_cast<int>(lists.size()) ? lists[static_cast<size_t>(l)] : "";
        if (int r = ReadList(def, l, text.c_str(), line, lineNo, path, error)) return r;
        if (def->GetListSize(l) == 0) {
            // A list left empty (only zeros in list 0) drops the definition; the line is read.
            delete def;
            // Returns success although the definition is gone: "Stop:0|5" is a way to switch an
            // exit off, not an error.
            return 0;
        }
    }
    def->SortLists();
    m_defs.Add(def);
    return 0;
}

// Fills one list from comma-separated items, each a single value or a range from>to/step:
// "5,10>20/5" gives 5, 10, 15 and 20. Returns 0 or -2; values already added stay in the
// definition, which the caller deletes on an error.
int CPosExitMgr::ReadList(CPEMDef* def, int list, const char* text, const char* line, int lineNo,
                          const char* path, CTxt& error) {
    bool noTickAmount = false;
    for (const std::string& item : Fields(text, ',')) {
        const size_t gt = item.find('>');
        if (gt == std::string::npos) {
            def->AddValue(list, def->ParseValue(item.c_str(), &noTickAmount));
        } else {
            const float from = def->ParseValue(item.substr(0, gt).c_str(), &noTickAmount);
            const std::string rest = item.substr(gt + 1);
            // rest may still carry the step, as in "20/5"; the number ends at the slash, so this
            // reads 20.
            const float to = def->ParseValue(rest.c_str(), &noTickAmount);
            const size_t slash = rest.find('/');
            float step = slash == std::string::npos ? 0 : def->ParseValue(rest.c_str() + slash + 1, &noTickAmount);
            // A missing or zero step counts as one unit towards the end value, which also keeps
            // the division below from dividing by zero.
            if (step == 0) step = to >= from ? 1.0f : -1.0f;
            if (step < 0 && to > from) step = -step;
            if (step > 0 && from > to) step = -step;
            // Counted before anything is added: a step too small for the float running value would
            // never reach the end, and a huge range would fill the memory.
            if (to >= from) {
                // 10>20/5 gives 10 / 5 + 1 = 3 values. Done in double, so that a wide range is
                // judged before a float running value loses precision.
                const double count = (static_cast<double>(to) - from) / step + 1;
                if (count > kMaxListValues) {
                    error.Format("Line#%02d:\r\nToo many Values (more than %d) in:%s\r\n(%s)", lineNo, kMaxListValues,
                                 line, path);
                    return -2;
                }
            }
            int added = 0;
            for (float v = from; v <= to; v += step) {
                // The second test catches a running value that no longer moves: as a float,
                // 16777216 + 1 is 16777216 again.
                if (++added > kMaxListValues || v + step == v) {
                    error.Format("Line#%02d:\r\nToo many Values (more than %d) in:%s\r\n(%s)", lineNo, kMaxListValues,
                                 line, path);
                    return -2;
                }
                def->AddValue(list, v);
            }
        }
        if (noTickAmount) {
            error.Format("Line#%02d:\r\nMoney Value without TickAmount in:%s\r\n(%s)", lineNo, line, path);
            return -2;
        }
        // The range checks look at one range only; this one limits the sum of all items of the
        // list.
        if (def->GetListSize(list) > kMaxListValues) {
            error.Format("Line#%02d:\r\nToo many Values (more than %d) in:%s\r\n(%s)", lineNo, kMaxListValues, line,
                         path);
            return -2;
        }
    }
    // Levels are counted in whole ticks: a value no int holds would put a stop anywhere.
    for (int i = 0; i < def->GetListSize(list); ++i) {
        if (!RoundScaledFits(def->GetListValue(list, i), 1)) {
            error.Format("Line#%02d:\r\nValue out of Range in:%s\r\n(%s)", lineNo, line, path);
            return -2;
        }
    }
    return 0;
}

// Returns a borrowed pointer, valid until the next ReleaseDefs. The array is searched in order,
// which is enough as a keyword occurs at most once.
CPEMDef* CPosExitMgr::FindDef(const char* keyword) const {
    for (int i = 0; i < m_defs.GetSize(); ++i)
        if (CompareNoCase(m_defs[i]->m_keyword, keyword) == 0) return m_defs[i];
    return nullptr;
}

void CPosExitMgr::ReleaseDefs() {
    // The array holds plain pointers, so the definitions are deleted here before it is emptied;
    // any pointer from FindDef is dead afterwards.
    for (int i = 0; i < m_defs.GetSize(); ++i) delete m_defs[i];
    m_defs.RemoveAll();
}

void CPosExitMgr::ReleaseAll() { ReleaseDefs(); }
