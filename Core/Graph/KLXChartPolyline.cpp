/*
 * Gathers consecutive points of equal x and writes them out as at most four once x changes or the
 * result is asked for. Points ends the open column, so a later point at the same x begins a new
 * one.
 */
#include "Core/Graph/KLXChartPolyline.h"

void CKLXPolyline::Clear() {
    m_points.clear();
    m_added = 0;
    m_open = false;
    m_count = 0;
}

void CKLXPolyline::Add(const CKLXChartPoint& p) {
    ++m_added;
    if (m_open && p.x == m_first.x) {
        if (p.y < m_low.y) {
            m_low = p;
            m_lowFirst = false;  // the highest so far came before it
        }
        if (p.y > m_high.y) {
            m_high = p;
            m_lowFirst = true;
        }
        m_last = p;
        ++m_count;
        return;
    }
    CloseColumn();
    m_open = true;
    m_first = m_low = m_high = m_last = p;
    m_lowFirst = true;
    m_count = 1;
}

void CKLXPolyline::Emit(const CKLXChartPoint& p) {
    if (!m_points.empty() && m_points.back().x == p.x && m_points.back().y == p.y) return;
    m_points.push_back(p);
}

void CKLXPolyline::CloseColumn() {
    if (!m_open) return;
    Emit(m_first);
    if (m_count > 1) {
        // For y values 5, 2, 9, 9 this emits 5, 2, 9: the last equals the highest, and Emit drops
        // the repeat.
        Emit(m_lowFirst ? m_low : m_high);
        Emit(m_lowFirst ? m_high : m_low);
        Emit(m_last);
    }
    m_open = false;
    m_count = 0;
}

const std::vector<CKLXChartPoint>& CKLXPolyline::Points() {
    CloseColumn();
    if (m_points.size() == 1 && m_added > 1) m_points.push_back(m_points[0]);
    return m_points;
}

void CKLXPolyline::RestartAtLast() {
    CloseColumn();
    if (m_points.empty()) return;
    const CKLXChartPoint last = m_points.back();
    m_points.clear();
    m_points.push_back(last);
    // Counted as one, the kept point is not doubled by Points before another arrives.
    m_added = 1;
}
