#pragma once
// Which view of the position set a tree item shows: the view command for the item's image and
// data (QuonelTreeNode). A single click shows every item; a double click and the menu commands'
// "show item" leave the position items and the groups of the last two group types to their own
// commands.
#include "Core/Txt.h"

enum class QuonelItemShow { SingleClick, ShowItem };

// The view command ("PosAll", "ShowPos/%d", "GrpAll/%d", "Grp/%d") into command; false (command
// empty) when the item shows nothing: data below 1, the weekday groups (image 12), and for
// ShowItem the positions and the images 26 to 28.
bool QuonelItemViewCommand(int image, int data, QuonelItemShow how, CTxt& command);
