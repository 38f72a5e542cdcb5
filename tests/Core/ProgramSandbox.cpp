// The whole test program acts as a program in a temporary folder of its own, so that no test
// (also none that only logs in passing) writes an INI file, a log or a machine-wide value beside
// the test program or into the user's folders.
#include <gtest/gtest.h>
#include "Core/ProgramFolder.h"
#include "Core/SysValues.h"
#include "Core/TempFolder.h"
#include "SettingsTestSupport.h"
#include <memory>

namespace {
std::unique_ptr<TempFolder> g_sandbox;

class ProgramSandbox : public ::testing::Environment {
public:
    void SetUp() override {
        g_sandbox = std::make_unique<TempFolder>();
        UseSandbox();
    }
    void TearDown() override {
        LogResetState();
        KlxSetProgramPath(nullptr);
        KlxSetMachineValueStore(nullptr);
        g_sandbox.reset();
    }
};

::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new ProgramSandbox);
}  // namespace

void UseSandbox() {
    KlxSetProgramPath(g_sandbox->File("core_tests.exe").c_str());
    KlxSetMachineValueStore(g_sandbox->File("machine").c_str());
}
