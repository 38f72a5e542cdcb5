#pragma once
// The named drawing resources of CKLXGraph as GDI handles, made on demand (create 1). The table
// keeps them: callers select them and never delete them. Null when there is no table.
#include "Core/Graph/KLXGraph.h"
#include "Core/WinPrelude.h"

inline HPEN NamedPen(const char* name) {
    CKLXGraph* graph = CKLXGraph::Instance();
    return graph ? static_cast<HPEN>(graph->GetPen(name, 1)) : nullptr;
}
inline HBRUSH NamedBrush(const char* name) {
    CKLXGraph* graph = CKLXGraph::Instance();
    return graph ? static_cast<HBRUSH>(graph->GetColor(name, 1)) : nullptr;
}
inline COLORREF NamedColour(const char* name) {
    CKLXGraph* graph = CKLXGraph::Instance();
    CKLX_Color* entry = graph ? graph->GetColorObject(name, 1) : nullptr;
    return entry ? entry->colour : 0;
}
inline CKLX_Font* NamedFontEntry(const char* name) {
    CKLXGraph* graph = CKLXGraph::Instance();
    return graph ? graph->GetFontObject(name, 1) : nullptr;
}
inline HFONT NamedFont(const char* name) {
    CKLX_Font* entry = NamedFontEntry(name);
    return entry ? static_cast<HFONT>(entry->font.Get()) : nullptr;
}
