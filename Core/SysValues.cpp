/*
 * Settles the program name, turns null texts into empty ones and hands the work to the store
 * functions, whose result codes pass through unchanged. Only reading adds rules of its own, about
 * what out holds after a failure.
 */
#include "Core/SysValues.h"
#include "Core/Log.h"
#include "Core/ProgramFolder.h"
#include "Core/SysValuesStore.h"
#include "Core/Txt.h"

namespace {
std::string ProgramOrRunning(const char* program) { return program ? program : KlxProgramName(); }
}  // namespace

int GetGlobalAppValue(const char* valueName, CTxt& out, const char* def, const char* program, int create) {
    out.Empty();
    std::string name = ProgramOrRunning(program);
    if (name.empty()) return -1;
    std::string text;
    int rc = StoreGetValue(name, valueName ? valueName : "", def ? def : "", create, text);
    if (rc == -1 && create == 1) text = def ? def : "";  // the key cannot be made: the default stands
    // With create 0 a missing key (-1) leaves out empty, while a missing value (-2) still delivers
    // the default.
    if (rc != -1 || create == 1) out = text.c_str();
    if (rc < 0 && create == 1) {
        LOGTRACE("SysValues", 0, "Value %s of %s missing and its default \"%s\" not stored (%d): no rights?",
                 valueName ? valueName : "", name.c_str(), text.c_str(), rc);
    }
    return rc;
}

int SetGlobalAppValue(const char* valueName, const char* text, const char* program) {
    std::string name = ProgramOrRunning(program);
    if (name.empty()) return -1;
    return StoreSetValue(name, valueName ? valueName : "", text ? text : "");
}

int DeleteGlobalAppKey(const char* program) {
    // Null does not mean the running program here, so its values go only when it is named.
    if (!program || !*program) return -1;
    return StoreDeleteKey(program);
}
