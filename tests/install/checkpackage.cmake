# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of this build (cpack), unpacks it into a temporary root and checks
# it: what it holds, its control fields, the program's --version run from there, its metainfo
# (appstreamcli) and, when lintian is there, no lintian error.
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND ${CPACK} -G DEB -B "${WORK}" --config "${BUILD_DIR}/CPackConfig.cmake"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(GLOB deb "${WORK}/corvane_*.deb")
if(NOT status EQUAL 0 OR NOT deb)
    message(FATAL_ERROR "cpack failed: ${out}")
endif()

execute_process(COMMAND dpkg-deb --contents "${deb}" OUTPUT_VARIABLE contents)
foreach(file ./usr/bin/corvane ./usr/bin/corvane-orbit ./usr/share/applications/corvane.desktop
             ./usr/share/icons/hicolor/scalable/apps/corvane.svg
             ./usr/share/icons/hicolor/64x64/apps/corvane.png
             ./usr/lib/udev/rules.d/70-corvane-ic705.rules
             ./usr/share/metainfo/org.corvane.Corvane.metainfo.xml
             ./usr/share/man/man1/corvane.1.gz ./usr/share/man/man1/corvane-orbit.1.gz
             ./usr/share/doc/corvane/copyright ./usr/share/doc/corvane/changelog.gz)
    string(FIND "${contents}" " ${file}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "not in the package: ${file}\n${contents}")
    endif()
endforeach()
if(contents MATCHES "corvane-radiosim|/tst_")
    message(FATAL_ERROR "the simulator and tests are not for the package")
endif()

execute_process(COMMAND dpkg-deb --field "${deb}" Package Section Depends
                OUTPUT_VARIABLE fields)
if(NOT fields MATCHES "Package: corvane\n" OR NOT fields MATCHES "Section: hamradio"
   OR NOT fields MATCHES "Depends:.*libqt(5|6)serialport")
    message(FATAL_ERROR "control fields: ${fields}")
endif()
execute_process(COMMAND dpkg-deb --ctrl-tarfile "${deb}" COMMAND tar -t OUTPUT_VARIABLE control)
if(NOT control MATCHES "postinst")
    message(FATAL_ERROR "no postinst to read the udev rule again: ${control}")
endif()

set(root "${WORK}/root")
execute_process(COMMAND dpkg-deb -x "${deb}" "${root}" RESULT_VARIABLE status)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=QT_QPA_PLATFORM
                        "${root}/usr/bin/corvane" --version
                RESULT_VARIABLE status OUTPUT_VARIABLE version ERROR_VARIABLE error)
if(NOT status EQUAL 0 OR NOT version STREQUAL "corvane ${VERSION}\n")
    message(FATAL_ERROR "corvane --version from the package: ${status} ${version}${error}")
endif()

execute_process(COMMAND appstreamcli validate --no-net
                        "${root}/usr/share/metainfo/org.corvane.Corvane.metainfo.xml"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate: ${out}")
endif()
if(LINTIAN)
    execute_process(COMMAND ${LINTIAN} --fail-on error "${deb}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "lintian: ${out}")
    endif()
    message(STATUS "lintian: ${out}")
endif()
message(STATUS "package checked: ${deb}")
