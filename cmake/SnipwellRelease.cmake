# The release this source is: its version and its day are those of the newest entry of
# debian/changelog, which the package carries. Sets SNIPWELL_RELEASE_VERSION (1.0.0),
# SNIPWELL_RELEASE_DATE (2026-12-18, the AppStream metadata's) and SNIPWELL_RELEASE_EPOCH (its
# seconds since 1970, the manual page's date).
set(SNIPWELL_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SNIPWELL_CHANGELOG})
file(STRINGS ${SNIPWELL_CHANGELOG} snipwell_changelog_lines)

foreach(line IN LISTS snipwell_changelog_lines)
    if(NOT DEFINED SNIPWELL_RELEASE_VERSION AND line MATCHES "^snipwell \\(([0-9.]+)\\) ")
        set(SNIPWELL_RELEASE_VERSION ${CMAKE_MATCH_1})
    elseif(DEFINED SNIPWELL_RELEASE_VERSION AND line MATCHES "^ -- .+ <.+>  (.+)$")
        set(snipwell_changelog_date "${CMAKE_MATCH_1}")
        break()
    endif()
endforeach()
if(NOT DEFINED snipwell_changelog_date)
    message(FATAL_ERROR "${SNIPWELL_CHANGELOG}: no entry \"snipwell (VERSION) ...\" with its "
        "trailer line \" -- NAME <ADDRESS>  DATE\"")
endif()

# The day in UTC, as Debian's tools read the trailer's RFC 5322 date.
execute_process(COMMAND date -u -d "${snipwell_changelog_date}" "+%F %s"
    OUTPUT_VARIABLE snipwell_release_day OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE snipwell_date_status ERROR_QUIET)
if(NOT snipwell_date_status EQUAL 0 OR NOT snipwell_release_day MATCHES "^([0-9-]+) ([0-9]+)$")
    message(FATAL_ERROR "${SNIPWELL_CHANGELOG}: \"${snipwell_changelog_date}\" is no date")
endif()
set(SNIPWELL_RELEASE_DATE ${CMAKE_MATCH_1})
set(SNIPWELL_RELEASE_EPOCH ${CMAKE_MATCH_2})
