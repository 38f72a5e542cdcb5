/*
 * Redirects the portfolio code's process-wide settings and callbacks for the length of one test
 * and keeps what it would have shown or opened in lists the test can read. SetUp points the
 * program and portfolio paths into a temporary folder, empties the lists and installs the
 * recorders; TearDown puts the previous callbacks back. The recorders are plain functions, so they
 * share their lists through static storage, whereas the fake host keeps its calls in itself.
 */
#pragma once
// The portfolio tests' surroundings: the process acts as a program in a fresh folder (INI file,
// logs) with the portfolio folder inside it, message boxes and the shell's opener are recorded,
// and a fake host records what the window asks of it.
#include <gtest/gtest.h>
#include "Core/Clock.h"
#include "Core/Graph/KLXGraph.h"
#include "Core/IniStore.h"
#include "Core/MsgBox.h"
#include "Core/ProgramFolder.h"
#include "Core/TempFolder.h"
#include "ui/PortfolioFolders.h"
#include "ui/PortfolioModel.h"
#include "ui/ShellOpen.h"
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#ifdef _WIN32
#include "win/WinTestSupport.h"
#endif

namespace portfoliotest {

struct Box {
    std::string text, caption;
    unsigned style = 0;
};
// A static inside an inline function is one object for the whole program, so the recorder and
// tests in other source files see the same list.
inline std::vector<Box>& Boxes() {
    static std::vector<Box> boxes;
    return boxes;
}
// Handed out by reference so that a test can assign the button the next boxes return; SetUp puts
// it back to KLX_IDOK.
inline int& BoxAnswer() {
    static int answer = KLX_IDOK;
    return answer;
}
inline int RecordBox(void*, const char* text, const char* caption, unsigned style) {
    // A null text or caption is stored as an empty string, because building a std::string from a
    // null pointer is undefined.
    Boxes().push_back({text ? text : "", caption ? caption : "", style});
    return BoxAnswer();
}
inline std::vector<std::string>& Opened() {
    static std::vector<std::string> opened;
    return opened;
}
inline int RecordOpen(const char* target) {
    Opened().push_back(target ? target : "");
    return 0;
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as an empty
// string.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A position as a host fills one.
inline CKLXPortfolioPos* MakePosition(const char* symbol, int volume, double entry, double target, double stop,
                                      double current) {
    // The caller owns the result: it goes into a unique_ptr or is handed to a portfolio's list.
    auto* position = new CKLXPortfolioPos;
    position->symbol = symbol;
    position->volume = volume;
    position->entryPrice = entry;
    position->targetPrice = target;
    position->stopPrice = stop;
    position->currentPrice = current;
    // Needs the symbol set above; it fills in kind and decimals, which the size and price texts
    // depend on.
    position->ClassifySymbol();
    return position;
}

// Records every call; AddPosition fills the fresh record with the next prepared position.
class FakeHost : public CKLXPortfolioHost {
public:
    int GetPosTipText(CKLXPortfolioPos* position, CTxt* text) override {
        calls.push_back("Tip " + Symbol(position));
        // With tipText empty the text is left as it came, so the portfolio's own tooltip stays.
        if (text && !tipText.empty()) *text = tipText.c_str();
        return 0;
    }
    int OnPortfolioEvent(CKLXPortfolio*, int message, CKLXPortfolioPos* position) override {
        calls.push_back("Event " + std::to_string(message) + " " + Symbol(position));
        return 0;
    }
    int AddPosition(CKLXPortfolioPos* fresh) override {
        calls.push_back("Add");
        // A negative addResult plays a host that declines, and leaves the fresh record unfilled.
        if (addResult >= 0 && fresh) {
            fresh->symbol = addSymbol.c_str();
            fresh->volume = 100;
            fresh->entryPrice = 10;
            fresh->targetPrice = 11;
            fresh->stopPrice = 9.5;
        }
        return addResult;
    }
    int ModifyPosition(CKLXPortfolioPos* position) override {
        calls.push_back("Modify " + Symbol(position));
        return modifyResult;
    }
    int ClosePosition(CKLXPortfolioPos* position) override {
        calls.push_back("Close " + Symbol(position));
        return 0;
    }
    static std::string Symbol(const CKLXPortfolioPos* position) {
        return position ? static_cast<const char*>(position->symbol) : "(none)";
    }

    std::vector<std::string> calls;
    std::string tipText, addSymbol = "NEW";
    int addResult = 0, modifyResult = 0;
};

// A fresh program folder with the portfolio folder "TOLV" inside it for every test.
class PortfolioTest : public ::testing::Test {
protected:
    void SetUp() override {
        KlxSetProgramPath(folder.File("Quonel.exe").c_str());
        root = folder.File("TOLV");
        KlxSetPortfolioRoot(root.c_str());
        Boxes().clear();
        BoxAnswer() = KLX_IDOK;
        Opened().clear();
        previousBox = KlxSetMsgBox(RecordBox);
        previousOpen = KlxSetShellOpen(RecordOpen);
        // Drops the shared drawing table, here and again in TearDown, so colours loaded in one
        // test do not reach the next.
        CKLXGraph::Release(1);
    }
    void TearDown() override {
        CKLXGraph::Release(1);
        KlxSetShellOpen(previousOpen);
        KlxSetMsgBox(previousBox);
        KlxSetPortfolioRoot(nullptr);
        KlxUseSystemClock();
#ifdef _WIN32
        wintest::UseSandbox();
#else
        KlxSetProgramPath(nullptr);
#endif
    }
    std::string IniText() {
        const std::string ini = folder.File("Quonel.ini");
        // Has to come before the read, so that the store lets go of the file and the text is taken
        // from disk.
        IniStoreForget(ini.c_str());
        return ReadFile(ini);
    }

    TempFolder folder;
    std::string root;
    KlxMsgBoxFn previousBox = nullptr;
    KlxShellOpenFn previousOpen = nullptr;
};

}  // namespace portfoliotest
