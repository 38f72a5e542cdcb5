#pragma once
class CTxt;
int CheckPathComponent(const char* name, CTxt& err);
