/*
 * Formats the current local time as a short month name, two-digit day, four-digit year, hour and
 * minute, followed by the time zone's name.
 */
#include "storage/UDateText.h"

#include "platform/UPlatform.h"
#include "storage/UNoteFiles.h"

std::string TimeZoneName(const TTimeZoneInfo& zone) {
    // Even a known zone that has no daylight time gets "Unknown Timezone".
    if (!zone.Known || !zone.HasDaylightTime)
        return "Unknown Timezone";
    return zone.InDaylightTime ? zone.DaylightName : zone.StandardName;
}

std::string TimeZoneName(const IClock& clock) {
    return TimeZoneName(clock.TimeZone());
}

std::string CurrentDateText(const IClock& clock) {
    const TLocalDateTime now = clock.LocalNow();
    return clock.ShortMonthName(now.Month) + " " + PadNumber(now.Day, 2) + ", " +
           PadNumber(now.Year, 4) + " " + PadNumber(now.Hour, 2) + ":" + PadNumber(now.Minute, 2) +
           " " + TimeZoneName(clock);
}
