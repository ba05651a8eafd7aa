# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one timed case of a QtTest program, and once more if it fails: for the cases timed to a
# few milliseconds in real time at ISS rates, where one late answer from a busy machine is 7 Hz.
# Both runs are printed; a case that fails twice fails. Set: binary, case.
foreach(attempt 1 2)
    execute_process(COMMAND "${binary}" "${case}" RESULT_VARIABLE failed)
    if(failed EQUAL 0)
        if(attempt EQUAL 2)
            message(WARNING "passed on its second run: the first failed (above)")
        endif()
        return()
    endif()
    message("-- run ${attempt} failed")
endforeach()
message(FATAL_ERROR "failed twice")
