/*
 * Prepares file types and chart settings at start-up. Registration builds the program path,
 * registers two extensions where the run mode permits it, and uses up the refresh request from the
 * INI file. The chart defaults are written around the graph's own initialisation, and without a
 * graph instance the INI entries are still written.
 */
#include "app/quonel/Startup.h"
#include "Core/Graph/KLXGraph.h"
#include "Core/Ini.h"
#include "Core/Log.h"
#include "Core/Txt.h"
#include "app/quonel/FileAssoc.h"
#include "app/quonel/QuonelTexts.h"

int RegisterQuonelFileTypes(QuonelRunMode mode, const char* exeDir, CFileAssocRegistry* registry) {
    CTxt program;
    program.Format(kQuonelProgramFormat, exeDir ? exeDir : "");
    program.Replace('/', '\\');
    int refresh = IniGetBool("SYS", "RefreshFileAssociations", 1);
    int result = 0;
    if (RunModeRegistersFileTypes(mode)) {
        LOGTRACE("Dravik", 1, "B: Exe=%s", static_cast<const char*>(program));
        // The log line shows the path with backslashes, while RegisterFileAssoc receives it with
        // forward slashes.
        program.Replace('\\', '/');
        struct Type {
            const char* extension;
            const char* description;
        };
        static const Type kTypes[] = {{"qonl", "Vostrel File"}, {"mht", "Tradestation Performace File"}};
        for (const Type& type : kTypes) {
            CTxt error;
            int r = RegisterFileAssoc(type.extension, program, type.description, &error, kQuonelAppWord, refresh,
                                      registry);
            if (r < 0) {
                // Tried again at the next start; the log says why it failed this time.
                LOGTRACE("Vostrel", 1, "File type %s not registered (%d) %s", type.extension, r,
                         static_cast<const char*>(error));
                // The first error sticks and later types are still attempted: failure -3 followed
                // by a success returns -3, and so does a success followed by -3.
                if (result >= 0) result = r;
            } else if (result >= 0) {
                ++result;
            }
        }
    }
    if (refresh) IniSetBool("SYS", "RefreshFileAssociations", 0);
    return result;
}

void WriteQuonelChartDefaults() {
    IniWriteString("COLOR", "1", "Default|Black");
    CKLXGraph* graph = CKLXGraph::Instance();
    // Entries written after this call replace whatever it leaves under the same keys.
    if (graph) graph->InitIniCharts(GRAPH_WHITE, 0);
    IniWriteString("COLOR", "6", "Axis|Black");
    IniWriteString("PEN", "4", "PriceHighLow|PriceHighLow|2");
    IniWriteString("PEN", "5", "Axis Line|Axis|1|DOT");
    IniWriteString("FONT", "2", "Chart Header|Arial|14|Bold");
    IniWriteString("FONT", "3", "Chart Axis|Arial|9");
    IniWriteString("FONT", "4", "Chart Text|Arial|12");
    // The objects are initialised only now, after the colours, pens and fonts have been written.
    if (graph) graph->InitObjects(0);
    static const char* const kBigPoints[][2] = {{"CL", "1000"}, {"ES", "50"},  {"NG", "10000"}, {"NQ", "20"},
                                                {"QM", "500"},  {"US", "1000"}, {"TY", "1000"},  {"YM", "1"}};
    for (const auto& entry : kBigPoints) IniWriteString("FutuesBigPoints", entry[0], entry[1]);
}
