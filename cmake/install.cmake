# What `cmake --install` puts under the prefix, and the Debian package CPack makes of it:
#   bin/kerbside                                        the program
#   share/kerbside/                                     the content (found from the program, see
#                                                       src/app/content_folder.h), with the font and its licence
#   share/applications/, share/metainfo/, share/icons/  the desktop entry, the AppStream metainfo, the icons
#   share/man/man6/kerbside.6                           the manual page
#   share/doc/kerbside/                                 the licences
set(KERB_RELEASE_DATE 2026-12-24)  # of PROJECT_VERSION
set(kerb_id org.kerbside.Kerbside)

install(TARGETS kerbside RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kerbside
        PATTERN README.md EXCLUDE)

configure_file(${CMAKE_SOURCE_DIR}/dist/${kerb_id}.metainfo.xml.in ${CMAKE_BINARY_DIR}/dist/${kerb_id}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/kerbside.6.in ${CMAKE_BINARY_DIR}/dist/kerbside.6 @ONLY)
install(FILES ${CMAKE_SOURCE_DIR}/dist/${kerb_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/dist/${kerb_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/icons/kerbside.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${CMAKE_BINARY_DIR}/icons/kerbside.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_BINARY_DIR}/dist/kerbside.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/content/fonts/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME LICENSE.DejaVu)

# `cpack` in a built tree: build/kerbside_<version>_<arch>.deb. Its dependencies are read from what the
# program links (dpkg-shlibdeps), never typed here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kerbside)
set(CPACK_PACKAGE_VENDOR "the Kerbside developers")
set(CPACK_PACKAGE_CONTACT "the Kerbside developers <kerbside@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "city bus driving game")
set(CPACK_PACKAGE_DESCRIPTION "Drive a city bus from stop to stop: park in the marked bay until the gauge fills,
let the passenger board and make the next stop before the clock runs out. Twelve levels, a garage of four
buses, traffic, pedestrians and a radar; keyboard, gamepad, mouse or touch.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# OpenGL is opened at run time through libepoxy, so no linked library names the driver; the links of the
# menus (store, share, privacy, feedback e-mail) open through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, xdg-utils")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)
