#pragma once
// Fixed texts of the desktop program's shell.
constexpr const char* kQuonelBoxTitle = "Trading Vostrel";  // every message box of the shell
constexpr const char* kQuonelAppWord = "Vostrel";
constexpr const char* kQuonelProgramFormat = "%s\\Vostrel.exe";  // registration and auto-start path
constexpr const char* kQuonelOpenFilter =
    "Performance Analysis Files (*.qonl,*.mht,*.csv)|*.qonl;*.mht;*.csv|All Files (*.*)|*.*||";
constexpr int kQuonelRecentFiles = 12;
