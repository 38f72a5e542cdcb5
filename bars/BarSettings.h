#pragma once
// The bar manager's settings, section BarMgr of the program's INI file, read by every new manager
// with the integer reader (a missing or differently written key is written back).
struct BarMgrSettings {
    int pivotLeft = 20;
    int pivotRight = 20;
    int showBars = 400;
    int smoothLen = 0;  // above 1: the smoothing length applied after every load
    int maxTLAge = 50;
    int maxPivAge1 = 300;
    int maxPivAge2 = 60;
};

void ReadBarMgrSettings(BarMgrSettings& s);
