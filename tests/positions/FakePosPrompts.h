#pragma once
// Prompts of the set answered by the test: the open-file dialog and the forms answer from scripts,
// messages and opened reports are recorded. Put in place for the life of the object.
#include <deque>
#include <string>
#include <vector>

#include "Core/Txt.h"
#include "Core/TxtArray.h"
#include "positions/PosSetPrompts.h"

class FakePosPrompts : public CPosSetPrompts {
public:
    FakePosPrompts() { m_previous = PosSetSetPrompts(this); }
    ~FakePosPrompts() override { PosSetSetPrompts(m_previous); }
    FakePosPrompts(const FakePosPrompts&) = delete;
    FakePosPrompts& operator=(const FakePosPrompts&) = delete;

    // --- scripts
    bool openFileAnswers = false;  // false: the dialog is cancelled
    std::string openFileAnswer;
    std::deque<std::string> formAnswers;  // each entry one OK with that text; none left: cancel
    std::deque<bool> yesNoAnswers;        // each entry one answer; none left: No

    // --- what was asked
    std::string openFileFilter, openFileInitialName;
    int openFileCalls = 0;
    std::vector<std::string> formLines;  // the line of every form shown
    std::string formCaption;
    struct Message {
        std::string text;
        unsigned icon;
    };
    std::vector<Message> messages;
    std::vector<std::string> reportsOpened;
    std::vector<std::string> questions;             // the text of every Yes/No box
    std::vector<std::string> spreadsheetsOpened;
    int waitDepth = 0, waitMaxDepth = 0;

    int AskOpenFile(void*, const char* filter, const char* initialName, CTxt& path) override {
        ++openFileCalls;
        openFileFilter = filter ? filter : "";
        openFileInitialName = initialName ? initialName : "";
        if (!openFileAnswers) return 0;
        path = openFileAnswer.c_str();
        return 1;
    }
    int ShowForm(const char* caption, const CTxtArray& lines, CTxtArray& values) override {
        formCaption = caption ? caption : "";
        for (int i = 0; i < lines.GetSize(); ++i)
            formLines.emplace_back(lines.GetAtTxt(i) ? lines.GetAtTxt(i) : "");
        if (formAnswers.empty()) return 0;
        values.RemoveAll();
        values.Add(formAnswers.front().c_str());
        formAnswers.pop_front();
        return 1;
    }
    void ShowMessage(const char* text, unsigned icon) override {
        messages.push_back({text ? text : "", icon});
    }
    int OpenReport(const char* path) override {
        reportsOpened.emplace_back(path ? path : "");
        return 1;
    }
    bool AskYesNo(const char* text) override {
        questions.emplace_back(text ? text : "");
        if (yesNoAnswers.empty()) return false;
        const bool yes = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return yes;
    }
    int OpenInSpreadsheet(const char* path) override {
        spreadsheetsOpened.emplace_back(path ? path : "");
        return 1;
    }
    void WaitCursor(bool on) override {
        waitDepth += on ? 1 : -1;
        if (waitDepth > waitMaxDepth) waitMaxDepth = waitDepth;
    }

private:
    CPosSetPrompts* m_previous = nullptr;
};
