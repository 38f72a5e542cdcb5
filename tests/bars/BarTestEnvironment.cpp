// Every bar test runs as a program in a temporary folder: its INI file, logs, machine-wide values
// and the default bar data folder lie there, never on the machine's own drive.
#include <gtest/gtest.h>

#include "Core/ProgramFolder.h"
#include "Core/SysValues.h"
#include "Core/TempFolder.h"
#include "bars/BarMgr.h"

namespace {
class BarTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        KlxSetProgramPath(m_folder.File("Quonel.exe").c_str());
        KlxSetMachineValueStore(m_folder.File("machine").c_str());
        SetBarDataFolderOverride(m_folder.File("VNTRMgr/_DATA_").c_str());
    }
    void TearDown() override {
        SetBarDataFolderOverride(nullptr);
        KlxSetMachineValueStore(nullptr);
        KlxSetProgramPath(nullptr);
    }

private:
    TempFolder m_folder;
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new BarTestEnvironment);
}  // namespace
