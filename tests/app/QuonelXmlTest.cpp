// The shipped definition of the detailed configuration ("Quonel.xml"): it loads, every parameter
// builds, and every default it names is the default the program's own readers use.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "AppTestSupport.h"
#include "Core/Ini.h"
#include "Core/IniStore.h"
#include "Core/Log.h"
#include "Core/ProgramFolder.h"
#include "bars/BarSettings.h"
#include "positions/PosSet.h"
#include "ui/DlgCfgDef.h"

namespace {

// Every parameter element of the definition, in order.
std::vector<PlainNode*> Parameters(CDlgCfgDef& def) {
    std::vector<PlainNode*> out;
    PlainNode* cfgDef = def.GetCfgDefNode();
    for (int s = 0; s < cfgDef->GetNumChildren(); ++s)
        for (int p = 0; p < cfgDef->GetChild(s)->GetNumChildren(); ++p) out.push_back(cfgDef->GetChild(s)->GetChild(p));
    return out;
}

}  // namespace

TEST(QuonelXml, EveryParameterBuilds) {
    AppIniSandbox sandbox;
    CDlgCfgDef def;
    CTxt err;
    ASSERT_EQ(0, def.LoadSysDef(KLX_QUONEL_XML, err)) << err.GetData();
    EXPECT_STREQ("Trading Vostrel", def.m_appName);
    EXPECT_STREQ("Vostrel", def.m_sectionName);
    const std::vector<PlainNode*> parameters = Parameters(def);
    std::map<std::string, int> places;
    for (PlainNode* node : parameters) {
        CDlgCfgItem* item = def.CreateItem(node, nullptr, err);
        ASSERT_NE(nullptr, item) << err.GetData();
        EXPECT_EQ(1, ++places[std::string(item->m_sect) + "/" + static_cast<const char*>(item->m_name)])
            << "twice: " << item->m_name.GetData();
        CTxt help;
        node->GetContentBin(help);
        EXPECT_TRUE(help.IsFilled()) << "no help: " << item->m_name.GetData();
    }
    EXPECT_EQ(static_cast<int>(parameters.size()), def.GetItemCount());
}

TEST(QuonelXml, DefaultsAreThoseOfTheReaders) {
    AppIniSandbox sandbox;
    // The readers write every key they read with its default into the fresh INI file.
    {
        CPosSet set;
        set.Reset();
        BarMgrSettings bars;
        ReadBarMgrSettings(bars);
        LOGTRACE("QuonelXml", 1, "defaults written");
    }
    CDlgCfgDef def;
    CTxt err;
    ASSERT_EQ(0, def.LoadSysDef(KLX_QUONEL_XML, err)) << err.GetData();
    int compared = 0;
    for (PlainNode* node : Parameters(def)) {
        CDlgCfgItem item(node);
        node->GetAttrText("Name", item.m_name);
        if (node->GetAttrText("Sect", item.m_sect) <= 0) item.m_sect = def.m_sectionName;
        node->GetAttrText("Dflt", item.m_dflt);
        CTxt type;
        node->GetAttrText("Type", type);
        ASSERT_NE(kCfgNone, item.ApplyTypeTokens(type));
        CTxt written;
        IniReadTxt(item.m_sect, item.m_name, "\x01", written);
        if (std::string(written) == "\x01") continue;  // no reader of it ran here
        CTxt byReader, byDefinition;
        CDataValue readerValue, definitionValue;
        ASSERT_EQ(0, item.Normalise(written, byReader, readerValue, err));
        ASSERT_EQ(0, item.Normalise(item.m_dflt, byDefinition, definitionValue, err));
        EXPECT_STREQ(byReader, byDefinition) << item.m_sect.GetData() << "/" << item.m_name.GetData();
        ++compared;
    }
    // The position set's, the bar manager's and the log's settings at least.
    EXPECT_GE(compared, 30);
}
