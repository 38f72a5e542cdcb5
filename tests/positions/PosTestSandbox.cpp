// The whole test program acts as a program in a temporary folder of its own, so that no test writes
// an INI file or a log beside the test program.
#include <gtest/gtest.h>

#include <memory>

#include "Core/Log.h"
#include "Core/ProgramFolder.h"
#include "Core/TempFolder.h"
#include "PosTestSupport.h"

namespace {

std::unique_ptr<TempFolder> g_sandbox;

class PositionsSandbox : public ::testing::Environment {
public:
    void SetUp() override {
        g_sandbox = std::make_unique<TempFolder>();
        UsePositionsSandbox();
    }
    void TearDown() override {
        LogResetState();
        KlxSetProgramPath(nullptr);
        g_sandbox.reset();
    }
};

::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new PositionsSandbox);

}  // namespace

void UsePositionsSandbox() { KlxSetProgramPath(g_sandbox->File("positions_tests.exe").c_str()); }
