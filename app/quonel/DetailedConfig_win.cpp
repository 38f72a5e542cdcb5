/*
 * Works in two steps on a local CDlgCfg: LoadSysDef() must succeed before DoConfig() shows
 * anything, and the configuration object does not outlive the call.
 */
#include "app/quonel/DetailedConfig.h"

#include "Core/Log.h"
#include "Core/MsgBox.h"
#include "Core/ProgramFolder.h"
#include "ui/DlgCfg.h"

int RunDetailedConfig(const char* select) {
    CDlgCfg config;
    config.m_baseDir = KlxExeDir().c_str();
    CTxt path, err;
    path.Format("%s/%s", KlxExeDir().c_str(), "Quonel.xml");
    if (config.LoadSysDef(path, err) < 0) {
        KlxMsgBox(nullptr, err, "Trading Vostrel", KLX_MB_ICONERROR);
        return -1;
    }
    const int updated = config.DoConfig(nullptr, select);
    LOGTRACE("Harnix", 1, "%d Items updated", updated);
    return updated;
}
