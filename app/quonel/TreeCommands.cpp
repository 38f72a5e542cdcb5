/*
 * Translates a tree item's image and data into a view command, checking the named images before
 * the numeric range of the groups.
 */
#include "app/quonel/TreeCommands.h"
#include "app/quonel/TreeModel.h"

bool QuonelItemViewCommand(int image, int data, QuonelItemShow how, CTxt& command) {
    command = "";
    if (data < 1) return false;
    bool click = how == QuonelItemShow::SingleClick;
    int lastGroupImage = click ? 28 : 25;
    if (image == kQuonelImageRoot || image == kQuonelImagePositions) {
        command = "PosAll";
    } else if (image == kQuonelImagePosition) {
        if (!click) return false;
        command.Format("ShowPos/%d", data);
    } else if (image == 12 || image < 3 || image > lastGroupImage) {
        return false;
    } else if (image % 2 == 1) {
        // Odd images list whole groups: with data 7, image 27 gives "GrpAll/7" and image 28 gives
        // "Grp/7" on a single click.
        command.Format("GrpAll/%d", data);
    } else {
        command.Format("Grp/%d", data);
    }
    return true;
}
