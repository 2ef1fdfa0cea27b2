# The install layout, as Debian lays out a game, and the .deb CPack builds from it
# (scripts/package). Included last from CMakeLists.txt.
include(GNUInstallDirs)
set(TW_INSTALL_BINDIR "games" CACHE STRING "Folder of the game's binary under the prefix (Debian: games)")
set(TW_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/tillwright-farm")
set(TW_INSTALL_FILES "${CMAKE_BINARY_DIR}/install-files")

# The installed binary finds its content relative to itself, so an unpacked package works
# wherever it lies; only a binary in this build folder falls back to the source tree.
file(RELATIVE_PATH TW_CONTENT_FROM_BINARY "/${TW_INSTALL_BINDIR}" "/${TW_INSTALL_DATADIR}/content")
set_property(SOURCE engine/content.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  TW_INSTALLED_CONTENT_FROM_BINARY="${TW_CONTENT_FROM_BINARY}" TW_BUILD_DIR="${CMAKE_BINARY_DIR}")

# The manual page comes from the command line itself, the icons from the content's `app_icon`.
set(TW_ICON_FILES "${TW_INSTALL_FILES}/icons/scalable/apps/tillwright-farm.svg")
foreach(size 16 22 24 32 48 64 128 256 512)
  list(APPEND TW_ICON_FILES "${TW_INSTALL_FILES}/icons/${size}x${size}/apps/tillwright-farm.png")
endforeach()
add_custom_command(
  OUTPUT "${TW_INSTALL_FILES}/tillwright-farm.6.gz"
  COMMAND tillwright-farm --write-manual "${TW_INSTALL_FILES}/tillwright-farm.6"
  COMMAND gzip -9nf "${TW_INSTALL_FILES}/tillwright-farm.6"
  DEPENDS tillwright-farm
  COMMENT "Writing the manual page")
add_custom_command(
  OUTPUT ${TW_ICON_FILES}
  COMMAND tillwright-farm --content "${CMAKE_SOURCE_DIR}/content" --write-icons "${TW_INSTALL_FILES}/icons"
  DEPENDS tillwright-farm "${CMAKE_SOURCE_DIR}/content/ui/icons.json" "${CMAKE_SOURCE_DIR}/content/ui/palette.json"
  COMMENT "Drawing the icon set")
add_custom_command(
  OUTPUT "${TW_INSTALL_FILES}/changelog.gz"
  COMMAND gzip -9n -c "${CMAKE_SOURCE_DIR}/packaging/changelog" > "${TW_INSTALL_FILES}/changelog.gz"
  DEPENDS "${CMAKE_SOURCE_DIR}/packaging/changelog")
add_custom_target(install-files ALL
  DEPENDS "${TW_INSTALL_FILES}/tillwright-farm.6.gz" ${TW_ICON_FILES} "${TW_INSTALL_FILES}/changelog.gz")

install(TARGETS tillwright-farm RUNTIME DESTINATION "${TW_INSTALL_BINDIR}")
install(DIRECTORY content/ DESTINATION "${TW_INSTALL_DATADIR}/content" PATTERN README.md EXCLUDE)
install(FILES packaging/tillwright-farm.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES packaging/farm.tillwright.TillwrightFarm.metainfo.xml DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(DIRECTORY "${TW_INSTALL_FILES}/icons/" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
install(FILES "${TW_INSTALL_FILES}/tillwright-farm.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES packaging/copyright "${TW_INSTALL_FILES}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/tillwright-farm")

set(TW_PACKAGE_MAINTAINER "Tillwright Farm developers <games@tillwright.farm>" CACHE STRING
    "The Maintainer of the .deb")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tillwright-farm)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${TW_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tillwright.farm")
# The libraries come from dpkg-shlibdeps; the font is read as a file, so no tool can see it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# CPack indents the lines after the summary itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "calm farm game of fields, workers and buildings
Tillwright Farm is a casual single-player farm game. In the field, a chain of
small grid levels, you buy boxes with suns, open them into workers, drag the
workers next to crops, stone and wood, harvest, merge workers into stronger
ones and reach each level's goal. On the farm you buy and re-skin buildings
that run timed production. English and German.")
include(CPack)

if(TW_BUILD_TESTS)
  # A broken layout fails here: package this build, unpack it and play the unpacked game.
  add_test(NAME package.installed
           COMMAND "${CMAKE_SOURCE_DIR}/scripts/check-package" "${CMAKE_BINARY_DIR}")
  set_tests_properties(package.installed PROPERTIES TIMEOUT 300)
endif()
