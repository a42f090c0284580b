# SPDX-License-Identifier: GPL-3.0-or-later
# What a distribution expects beside the program: the manual page made from
# "tarvel --help", the copyright and changelog, the AppStream metadata, the
# icons in every size and the bash completion. Included by the top
# CMakeLists.txt before CPack, whose Debian version these files carry.

# The Debian revision of the package; the changelog names the same version.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(TARVEL_DEB_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
# The release's time: SOURCE_DATE_EPOCH when it is set (scripts/package sets
# it to the last commit's), so that two builds of one commit are the same.
string(TIMESTAMP TARVEL_RELEASE_TIME "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP TARVEL_RELEASE_DATE "%Y-%m-%d" UTC)

set(packaging ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(generated ${CMAKE_CURRENT_BINARY_DIR}/packaging)
configure_file(${packaging}/changelog.in ${generated}/changelog.Debian @ONLY)
configure_file(${packaging}/org.example.tarvel.metainfo.xml.in ${generated}/org.example.tarvel.metainfo.xml @ONLY)

# The manual page is the program's own --help with the sections of
# tarvel.h2m, so the two cannot drift apart. Debian wants it, and the
# changelog, compressed without a time stamp.
find_program(HELP2MAN help2man REQUIRED)
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${generated}/tarvel.1.gz
  COMMAND ${HELP2MAN} --no-info --section=1 --name "editor for the SMART attribute module of a hard drive"
          --include=${packaging}/tarvel.h2m --output=${generated}/tarvel.1 $<TARGET_FILE:tarvel>
  COMMAND ${GZIP} -9nf ${generated}/tarvel.1
  DEPENDS tarvel ${packaging}/tarvel.h2m
  COMMENT "Making the manual page tarvel(1)" VERBATIM)
add_custom_command(OUTPUT ${generated}/changelog.Debian.gz
  COMMAND ${GZIP} -9nc ${generated}/changelog.Debian > ${generated}/changelog.Debian.gz
  DEPENDS ${generated}/changelog.Debian)
add_custom_target(tarvel_packaging ALL DEPENDS ${generated}/tarvel.1.gz ${generated}/changelog.Debian.gz)

install(FILES ${generated}/tarvel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging}/copyright ${generated}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarvel)
install(FILES ${generated}/org.example.tarvel.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging}/tarvel.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME tarvel)
foreach(size 16 32 48 64 128 256)
  install(FILES resources/icons/tarvel-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME tarvel.png)
endforeach()
install(FILES resources/icons/tarvel.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${packaging}/tarvel.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME tarvel)
