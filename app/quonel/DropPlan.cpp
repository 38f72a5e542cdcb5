/*
 * Maps the file count, the user's choice and the document's state to one action and its flags,
 * without touching files or the document itself.
 */
#include "app/quonel/DropPlan.h"

QuonelDropPlan PlanDrop(int fileCount, int choice, bool hasDocument, bool setEmpty) {
    QuonelDropPlan plan;
    if (fileCount <= 0) return plan;
    if (fileCount == 1) {
        if (choice == 1) plan.action = QuonelDropAction::Merge;
        else if (choice == 2) plan.action = QuonelDropAction::Replace;
        else if (choice == 3) plan.action = QuonelDropAction::Compare;
        // Placed after the choice so that it overrides even a cancel: choice 0 on an empty
        // document still gives Replace with openDirect set.
        if (hasDocument && setEmpty) plan.action = QuonelDropAction::Replace;
        plan.askMergeName = plan.action == QuonelDropAction::Merge;
        plan.openDirect = plan.action == QuonelDropAction::Replace;
        return plan;
    }
    if (choice == 1) plan.action = QuonelDropAction::Merge;
    else if (choice == 2) plan.action = QuonelDropAction::Replace;
    plan.askMergeName = plan.action != QuonelDropAction::None;
    plan.resetFirst = plan.action == QuonelDropAction::Replace;
    return plan;
}
