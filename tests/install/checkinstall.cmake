# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build with prefix /usr into STAGE (as a package build would, through DESTDIR)
# and checks what lands there.
file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE}
                        ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

set(expected
    usr/bin/corvane
    usr/bin/corvane-orbit
    usr/share/applications/corvane.desktop
    usr/share/icons/hicolor/scalable/apps/corvane.svg
    usr/share/icons/hicolor/128x128/apps/corvane.png
    usr/lib/udev/rules.d/70-corvane-ic705.rules
    usr/share/metainfo/org.corvane.Corvane.metainfo.xml
    usr/share/man/man1/corvane.1.gz
    usr/share/man/man1/corvane-orbit.1.gz
    usr/share/doc/corvane/copyright)
foreach(file IN LISTS expected)
    if(NOT EXISTS "${STAGE}/${file}")
        message(FATAL_ERROR "not installed: /${file}")
    endif()
endforeach()
if(NOT IS_DIRECTORY "${STAGE}/usr/bin" OR EXISTS "${STAGE}/usr/bin/corvane-radiosim")
    message(FATAL_ERROR "the simulator and tests are not for installing")
endif()

file(READ "${STAGE}/usr/lib/udev/rules.d/70-corvane-ic705.rules" rule)
if(NOT rule MATCHES "ATTRS\\{idVendor\\}==\"0c26\", ATTRS\\{idProduct\\}==\"0036\", TAG\\+=\"uaccess\"")
    message(FATAL_ERROR "the udev rule does not tag the IC-705's ports for uaccess")
endif()
file(READ "${STAGE}/usr/share/icons/hicolor/scalable/apps/corvane.svg" icon)
if(NOT icon MATCHES "<svg[^>]*xmlns=\"http://www.w3.org/2000/svg\"")
    message(FATAL_ERROR "the icon is not an SVG")
endif()

if(VALIDATE)
    execute_process(COMMAND ${VALIDATE} "${STAGE}/usr/share/applications/corvane.desktop"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0 OR out MATCHES "error")
        message(FATAL_ERROR "desktop-file-validate: ${out}")
    endif()
endif()
message(STATUS "installed: ${expected}")
