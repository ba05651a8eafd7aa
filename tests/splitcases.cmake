# SPDX-License-Identifier: GPL-3.0-or-later
# Read by ctest before it runs the tests (TEST_INCLUDE_FILES): one QtTest program becomes one
# test per function, and the functions named in `rows` one test per data row, so that long
# real-time cases run side by side instead of one after the other. The cases are asked of the
# program itself (-datatags), so a case added to it is never left out. Each gets its own HOME
# and settings. Set before including: cmake, binary, prefix, rows, row_processors, serial (a
# regular expression: the cases it matches run with nothing beside them), timeout, env, home.
if(NOT EXISTS "${binary}")
    add_test("${prefix}:not-built" "${binary}")
    return()
endif()
execute_process(COMMAND "${cmake}" -E env QT_QPA_PLATFORM=offscreen "${binary}" -datatags
                OUTPUT_VARIABLE listing RESULT_VARIABLE listed ERROR_QUIET)
if(NOT listed EQUAL 0)
    add_test("${prefix}:cases-not-listed" "${binary}" -datatags)
    return()
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(cases)
foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[A-Za-z0-9_]+ ([A-Za-z0-9_]+)( (.*))?$")
        continue()
    endif()
    set(function "${CMAKE_MATCH_1}")
    set(tag "${CMAKE_MATCH_3}")
    if(function STREQUAL "initTestCase" OR function STREQUAL "cleanupTestCase")
        continue()
    endif()
    # list(FIND), not IN_LIST: ctest reads this file without the project's policies.
    list(FIND rows "${function}" byRow)
    if(NOT byRow EQUAL -1 AND NOT tag STREQUAL "")
        list(APPEND cases "${function}:${tag}")
    else()
        list(APPEND cases "${function}")
    endif()
endforeach()
list(REMOVE_DUPLICATES cases)
foreach(case IN LISTS cases)
    string(REGEX REPLACE "[^A-Za-z0-9_.:-]+" "_" name "${prefix}:${case}")
    string(REGEX REPLACE "[^A-Za-z0-9_.-]+" "_" folder "${case}")
    set(caseHome "${home}/${folder}")
    file(MAKE_DIRECTORY "${caseHome}")
    add_test("${name}" "${binary}" "${case}")
    set(caseEnv ${env} "HOME=${caseHome}" "XDG_CONFIG_HOME=${caseHome}/.config"
                "XDG_DATA_HOME=${caseHome}/.local/share" "XDG_CACHE_HOME=${caseHome}/.cache")
    set(processors 1)
    if(case MATCHES ":")
        set(processors ${row_processors})
    endif()
    set_tests_properties("${name}" PROPERTIES ENVIRONMENT "${caseEnv}" TIMEOUT ${timeout}
                                              PROCESSORS ${processors})
    if(NOT serial STREQUAL "" AND case MATCHES "${serial}")
        set_tests_properties("${name}" PROPERTIES RUN_SERIAL TRUE)
    endif()
endforeach()
