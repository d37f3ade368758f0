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
if(NOT numivex_changelog MATCHES
   "\n -- ([^\n]+ <[^>\n]+>)  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "${NUMIVEX_CHANGELOG}: the newest entry has no \" -- maintainer  date\" line")
endif()
set(NUMIVEX_MAINTAINER "${CMAKE_MATCH_1}")
set(numivex_day "${CMAKE_MATCH_2}")
set(numivex_month_name "${CMAKE_MATCH_3}")
set(numivex_year "${CMAKE_MATCH_4}")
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
