# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a fresh prefix and checks what a desktop needs:
# the program runs from bin/, its desktop entry validates and names an
# installed icon and the module type that is installed with it, and the
# manual page, metadata and completion are where a distribution expects them.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DVALIDATE=desktop-file-validate -P checkinstall.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

set(desktop "${PREFIX}/share/applications/org.example.tarvel.desktop")
set(mime "${PREFIX}/share/mime/packages/tarvel.xml")
foreach(path bin/tarvel share/applications/org.example.tarvel.desktop share/mime/packages/tarvel.xml
        share/icons/hicolor/16x16/apps/tarvel.png share/icons/hicolor/32x32/apps/tarvel.png
        share/icons/hicolor/48x48/apps/tarvel.png share/icons/hicolor/64x64/apps/tarvel.png
        share/icons/hicolor/128x128/apps/tarvel.png share/icons/hicolor/256x256/apps/tarvel.png
        share/icons/hicolor/scalable/apps/tarvel.svg share/doc/tarvel/README.md share/doc/tarvel/copyright
        share/doc/tarvel/changelog.Debian.gz share/man/man1/tarvel.1.gz
        share/metainfo/org.example.tarvel.metainfo.xml share/bash-completion/completions/tarvel)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

execute_process(COMMAND "${VALIDATE}" "${desktop}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR out MATCHES "error")
  message(FATAL_ERROR "desktop-file-validate rejects the desktop entry:\n${out}")
endif()

file(STRINGS "${desktop}" icon REGEX "^Icon=")
file(STRINGS "${desktop}" mimetype REGEX "^MimeType=")
file(STRINGS "${desktop}" exec REGEX "^Exec=")
if(NOT icon STREQUAL "Icon=tarvel")
  message(FATAL_ERROR "unexpected icon entry: ${icon}")
endif()
if(NOT exec MATCHES "^Exec=tarvel ")
  message(FATAL_ERROR "the desktop entry does not start the installed program: ${exec}")
endif()
string(REGEX REPLACE "^MimeType=([^;]+);$" "\\1" type "${mimetype}")
file(READ "${mime}" mimexml)
if(NOT mimexml MATCHES "<mime-type type=\"${type}\">" OR NOT mimexml MATCHES "<glob pattern=\"\\*\\.mod\"/>")
  message(FATAL_ERROR "${type} is not defined for *.mod by the installed type file")
endif()

execute_process(COMMAND "${PREFIX}/bin/tarvel" --version RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "${VERSION}")
  message(FATAL_ERROR "the installed program does not run: ${status} ${out} ${err}")
endif()

# Software centres find the program through its metadata, which must name the
# desktop entry that is installed, under the metadata's own id.
file(READ "${PREFIX}/share/metainfo/org.example.tarvel.metainfo.xml" metainfo)
if(NOT metainfo MATCHES "<id>([^<]+)</id>")
  message(FATAL_ERROR "the metadata has no id")
endif()
set(id "${CMAKE_MATCH_1}")
if(NOT metainfo MATCHES "<launchable type=\"desktop-id\">${id}\\.desktop</launchable>"
   OR NOT EXISTS "${PREFIX}/share/applications/${id}.desktop")
  message(FATAL_ERROR "the metadata's id ${id} does not name the installed desktop entry")
endif()
