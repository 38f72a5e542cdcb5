#pragma once
// CQuonelView: the right pane of the main frame. A report list view of the position set's grid
// texts and, while a chart is shown, the chart window (control 1999) over it. The list is virtual:
// it holds the number of rows only and asks for each cell's text when it draws it, so a set of a
// million positions is shown at once.
#include <memory>
#include "ui/KLXChartWnd.h"
#include "ui/Wnd.h"

class CPosSet;

class CQuonelView : public CWnd {
public:
    explicit CQuonelView(const CPosSet& set) : m_set(set) {}
    ~CQuonelView() override;
    bool CreateView(HWND parent, const RECT& rect, UINT id);

    // Columns from the set's grid header, rows from its grid rows (their count; the texts come on
    // demand).
    void FillList();
    void ClearList();
    // The cell text the list shows for row, column (a LVN_GETDISPINFO answer).
    bool OnGetDispInfo(NMHDR& header);
    int GetColumnCount() const { return m_columns; }

    CKLXChartWnd* GetChart() const { return m_chart.get(); }
    // Creates the chart window over the whole pane (when none exists); the new or existing chart.
    CKLXChartWnd* CreateChart();
    void DestroyChart();
    // Fits the chart to the pane after a resize.
    void ResizeChart();

    // The list-style commands of the frame's view menu.
    void SetListStyle(unsigned command);
    unsigned GetListStyleCommand() const;

private:
    const CPosSet& m_set;
    std::unique_ptr<CKLXChartWnd> m_chart;
    int m_columns = 0;
    CTxt m_cell;  // the text handed to the list, kept until its next request
};
