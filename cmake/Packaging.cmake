# Where `cmake --install` puts the program on Linux, and the .deb that CPack builds from it:
#   cmake --install build --prefix /usr/local
#   cd build && cpack -G DEB
# The programs themselves are installed by runner/ and cli/.
include(GNUInstallDirs)

if(UNIX AND NOT APPLE)
    install(FILES ${PROJECT_SOURCE_DIR}/runner/linux/teczkomat.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    foreach(rozmiar 16 24 32 48 64 128 256)
        install(FILES ${PROJECT_SOURCE_DIR}/runner/ikona/png/teczkomat-${rozmiar}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${rozmiar}x${rozmiar}/apps
                RENAME teczkomat.png)
    endforeach()
    install(FILES ${PROJECT_SOURCE_DIR}/runner/ikona/teczkomat.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

set(CPACK_PACKAGE_NAME teczkomat)
set(CPACK_PACKAGE_VENDOR "Teczkomat")
set(CPACK_PACKAGE_CONTACT "Teczkomat <teczkomat@teczkomat.local>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Teczkomat assembles the hand-over documentation of an installation job: it checks and\n"
    "renames the documents of a project folder, numbers their pages, stamps footers into the\n"
    "PDFs, splits large drawings onto sheets and exports the table and a table of contents.\n"
    "Includes the command-line tool tkm.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TKM_STRONA_PROGRAMU})
# The shared libraries come from dpkg-shlibdeps; what the program loads at run time without
# linking it is named here: Qt's platform plug-ins (the window needs one) and the fonts that
# form fields use.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation, fonts-dejavu-core")

if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR DEB)
endif()
include(CPack)
