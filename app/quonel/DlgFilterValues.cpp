/*
 * Joins the filter dialog's eight texts and two flags into one line of ten fields, after making
 * sure that no text holds the separator. One table pairs each text with its control and caption,
 * so a refusal can name the field and tell the dialog which control it concerns.
 */
#include "app/quonel/DlgFilterValues.h"
#include <cstring>

namespace {

struct FilterField {
    int controlId;
    const char* caption;  // as the dialog labels the field
    // A pointer to member: this->*field.text picks the text of the object being checked, so one
    // constant table serves different objects.
    CTxt CDlgFilterValues::*text;
};

// In the order the filter text holds them.
constexpr FilterField kFields[] = {
    {kFilterFromDateId, "Date", &CDlgFilterValues::fromDate},
    {kFilterToDateId, "to", &CDlgFilterValues::toDate},
    {kFilterIncludedId, "Symbol (Include)", &CDlgFilterValues::includedSymbols},
    {kFilterExcludedId, "Symbol (Exclude)", &CDlgFilterValues::excludedSymbols},
    {kFilterTimesId, "Time", &CDlgFilterValues::timesOfDay},
    {kFilterWeekdaysId, "WeekDay", &CDlgFilterValues::weekdays},
    {kFilterEntryId, "EntryFilter", &CDlgFilterValues::entryFilter},
    {kFilterExitId, "ExitFilter", &CDlgFilterValues::exitFilter},
};

}  // namespace

int CDlgFilterValues::FindSeparatorField(CTxt& error) const {
    for (const FilterField& field : kFields) {
        const CTxt& text = this->*field.text;
        if (std::strchr(text, '|')) {
            error.Format("The field %s cannot hold the character '|': please remove it.", field.caption);
            return field.controlId;
        }
    }
    return 0;
}

int CDlgFilterValues::BuildFilterText(CTxt& text, CTxt& error) const {
    // Refused rather than stripped: the user sees the filter that runs exactly as typed.
    if (FindSeparatorField(error) != 0) return -1;
    // With only includedSymbols "ABC" and longsOnly set, this gives "||ABC||||||1|0"; empty fields
    // keep their separators, as the position of a field is its only identification.
    text.Format("%s|%s|%s|%s|%s|%s|%s|%s|%d|%d", static_cast<const char*>(fromDate),
                static_cast<const char*>(toDate), static_cast<const char*>(includedSymbols),
                static_cast<const char*>(excludedSymbols), static_cast<const char*>(timesOfDay),
                static_cast<const char*>(weekdays), static_cast<const char*>(entryFilter),
                static_cast<const char*>(exitFilter), longsOnly ? 1 : 0, shortsOnly ? 1 : 0);
    return 0;
}
