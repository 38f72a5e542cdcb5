#pragma once
// Draws a triangle marker (filled, outlined with its pen) into dc; nothing for an unset one.
#include "Core/Graph/KLXChartTrack.h"
#include "Core/WinPrelude.h"

void DrawChartTriangle(HDC dc, const CKLXChartTriangle& triangle);
