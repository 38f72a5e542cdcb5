// The count of live drawing objects, kept by both platform layers.
#include "Core/Graph/GraphGdi.h"
#include <atomic>

namespace graphgdi {
std::atomic<int> g_live{0};
}

int KlxGdiLiveObjects() { return graphgdi::g_live.load(); }
