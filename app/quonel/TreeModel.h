#pragma once
// The tree of the desktop program's left pane as a function of the position set: a root (the
// file and the set's name), a branch of the positions and one branch per group type that has
// groups. The positions themselves are not listed here: a set can hold a million of them, so the
// tree inserts them when their branch is first expanded (QuonelPositionItemText gives each text).
//
// Images and item data, which clicks and commands act on:
//   root 0 / number of positions; positions branch 1 / number of positions; position 2 / its
//   number (index + 1); branch of group type t 2t+1 / t; group of type t 2t+2 / group number
//   (index in the set's group list + 1).
#include <vector>
#include "Core/Txt.h"

class CPosSet;

struct QuonelTreeNode {
    CTxt text;
    int image = 0;
    int data = 0;
    int parent = -1;        // index of the parent node; -1 for the root
    int lazyChildren = 0;   // positions inserted when the branch is expanded
    bool expanded = false;  // shown expanded after the build
    bool selected = false;  // selected after the build
};

constexpr int kQuonelTreeImages = 29;
constexpr int kQuonelImageRoot = 0;
constexpr int kQuonelImagePositions = 1;
constexpr int kQuonelImagePosition = 2;
inline int QuonelGroupBranchImage(int type) { return 2 * type + 1; }
inline int QuonelGroupImage(int type) { return 2 * type + 2; }

// The nodes in insertion order (parents before their children). An empty set (no file path)
// gives the single root "<Empty>".
std::vector<QuonelTreeNode> BuildQuonelTree(const CPosSet& set);
// "Pos%d (%s)": the position's number and its short text with the set's price decimals.
int QuonelPositionItemText(const CPosSet& set, int index, CTxt& out);
// The root text: "<file>, <set name>" for the live and merged sets, else "<file>, Strategy=<name>".
void QuonelRootText(const CPosSet& set, CTxt& out);
