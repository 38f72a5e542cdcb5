// The whole test program acts as a program in a temporary folder of its own: every test's INI file
// and logs stay there.
#include <gtest/gtest.h>

#include <memory>

#include "AppTestSupport.h"
#include "Core/IniStore.h"
#include "Core/Log.h"
#include "Core/ProgramFolder.h"

namespace {
std::unique_ptr<TempFolder> g_sandbox;

class AppSandbox : public ::testing::Environment {
public:
    void SetUp() override {
        g_sandbox = std::make_unique<TempFolder>();
        UseAppSandbox();
    }
    void TearDown() override {
        LogResetState();
        KlxSetProgramPath(nullptr);
        g_sandbox.reset();
    }
};

::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new AppSandbox);
}  // namespace

void UseAppSandbox() { KlxSetProgramPath(g_sandbox->File("app_tests.exe").c_str()); }

AppIniSandbox::AppIniSandbox(const char* programName) {
    KlxSetProgramPath(m_folder.File(programName).c_str());
}

AppIniSandbox::~AppIniSandbox() {
    IniStoreForget(KlxIniFileName().c_str());
    UseAppSandbox();
}
