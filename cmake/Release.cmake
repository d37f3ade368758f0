# The release the build makes, read from the newest entry of the Debian changelog, so that the changelog,
# the software centre data and the package cannot disagree: its version must be the project's version plus a
# Debian revision, and its date is the release date.
set(NUMIVEX_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/linux/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${NUMIVEX_CHANGELOG})
file(READ ${NUMIVEX_CHANGELOG} numivex_changelog)

if(NOT numivex_changelog MATCHES "^[a-z0-9.+-]+ \\(([^)]+)-([0-9A-Za-z.+~]+)\\) ")
  message(FATAL_ERROR "${NUMIVEX_CHANGELOG}: the first line is not a Debian changelog heading")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "${NUMIVEX_CHANGELOG}: the newest entry is for ${CMAKE_MATCH_1}, the project is "
                      "${PROJECT_VERSION}; add an entry for this release")
endif()
set(NUMIVEX_DEBIAN_REVISION "${CMAKE_MATCH_2}")

# The newest entry's trailer: " -- Name <address>  Day, DD Mon YYYY HH:MM:SS +ZZZZ"
string(CONCAT numivex_trailer "\n -- ([^\n]+ <[^>\n]+>)  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) "
              "([0-9][0-9][0-9][0-9]) ([0-9][0-9]:[0-9][0-9]:[0-9][0-9]) ([+-][0-9][0-9][0-9][0-9])")
if(NOT numivex_changelog MATCHES "${numivex_trailer}")
  message(FATAL_ERROR "${NUMIVEX_CHANGELOG}: the newest entry has no \" -- maintainer  date time zone\" line")
endif()
set(NUMIVEX_MAINTAINER "${CMAKE_MATCH_1}")
set(numivex_day "${CMAKE_MATCH_2}")
set(numivex_month_name "${CMAKE_MATCH_3}")
set(numivex_year "${CMAKE_MATCH_4}")
set(numivex_clock "${CMAKE_MATCH_5}")
set(numivex_zone "${CMAKE_MATCH_6}")
set(numivex_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND numivex_months "${numivex_month_name}" numivex_month)
if(numivex_month LESS 0)
  message(FATAL_ERROR "${NUMIVEX_CHANGELOG}: unknown month '${numivex_month_name}'")
endif()
math(EXPR numivex_month "${numivex_month} + 1")
math(EXPR numivex_day "${numivex_day}")
if(numivex_month LESS 10)
  string(PREPEND numivex_month 0)
endif()
if(numivex_day LESS 10)
  string(PREPEND numivex_day 0)
endif()
set(NUMIVEX_RELEASE_DATE "${numivex_year}-${numivex_month}-${numivex_day}")

# The same moment in seconds since 1970: SOURCE_DATE_EPOCH, the one time that every artifact of this release
# carries (file times in archives and resources), whenever and wherever it is built. Days since 1970-01-01
# of the Gregorian date, counted in 400-year eras that start on 1 March. The fields are zero-padded, and
# math() would read "08" as octal: "1" is put in front and 100 taken off again. January and February count
# with the year before.
math(EXPR numivex_y "${numivex_year} - (114 - 1${numivex_month}) / 12")
math(EXPR numivex_era "${numivex_y} / 400")
math(EXPR numivex_year_of_era "${numivex_y} - ${numivex_era} * 400")
math(EXPR numivex_day_of_year "(153 * ((1${numivex_month} - 100 + 9) % 12) + 2) / 5 + 1${numivex_day} - 101")
string(CONCAT numivex_days "${numivex_era} * 146097 + ${numivex_year_of_era} * 365 + ${numivex_year_of_era} / 4"
              " - ${numivex_year_of_era} / 100 + ${numivex_day_of_year} - 719468")
math(EXPR numivex_days "${numivex_days}")
string(SUBSTRING ${numivex_clock} 0 2 numivex_hours)
string(SUBSTRING ${numivex_clock} 3 2 numivex_minutes)
string(SUBSTRING ${numivex_clock} 6 2 numivex_seconds)
math(EXPR numivex_local_seconds
     "(1${numivex_hours} - 100) * 3600 + (1${numivex_minutes} - 100) * 60 + 1${numivex_seconds} - 100")
string(SUBSTRING ${numivex_zone} 0 1 numivex_zone_sign)
string(SUBSTRING ${numivex_zone} 1 2 numivex_zone_hours)
string(SUBSTRING ${numivex_zone} 3 2 numivex_zone_minutes)
math(EXPR numivex_zone_seconds "(1${numivex_zone_hours} - 100) * 3600 + (1${numivex_zone_minutes} - 100) * 60")
math(EXPR NUMIVEX_SOURCE_DATE_EPOCH
     "${numivex_days} * 86400 + ${numivex_local_seconds} ${numivex_zone_sign} -1 * ${numivex_zone_seconds}")
