# Where an install puts the program's files: the programs in bin/, the
# read-only data in share/kronvel/, and the desktop entry, the icons, the
# AppStream metainfo and the map server's systemd unit where the desktop and
# systemd look for them. The .deb of scripts/package is made from the same
# rules by CPack.
include(GNUInstallDirs)

set(KRONVEL_APP_ID org.kronvel.Kronvel)
set(KRONVEL_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(KRONVEL_ICON_SIZES 16 22 24 32 48 64 128 256)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/Lang ${PROJECT_SOURCE_DIR}/data/help
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kronvel PATTERN ".*" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/data/mobs.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/kronvel)

install(FILES ${KRONVEL_PACKAGING_DIR}/${KRONVEL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${KRONVEL_PACKAGING_DIR}/${KRONVEL_APP_ID}.metainfo.xml
               ${PROJECT_BINARY_DIR}/packaging/${KRONVEL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${KRONVEL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon: the drawing itself, and pictures of it at the usual sizes.
install(FILES ${KRONVEL_PACKAGING_DIR}/${KRONVEL_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_program(KRONVEL_RSVG_CONVERT rsvg-convert)
if(KRONVEL_RSVG_CONVERT)
  set(icon_pictures)
  foreach(size ${KRONVEL_ICON_SIZES})
    set(picture ${PROJECT_BINARY_DIR}/packaging/icons/${size}/${KRONVEL_APP_ID}.png)
    add_custom_command(OUTPUT ${picture}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging/icons/${size}
      COMMAND ${KRONVEL_RSVG_CONVERT} -w ${size} -h ${size}
              ${KRONVEL_PACKAGING_DIR}/${KRONVEL_APP_ID}.svg -o ${picture}
      DEPENDS ${KRONVEL_PACKAGING_DIR}/${KRONVEL_APP_ID}.svg
      COMMENT "Icon at ${size} px" VERBATIM)
    list(APPEND icon_pictures ${picture})
    install(FILES ${picture}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(kronvel_icons ALL DEPENDS ${icon_pictures})
else()
  message(WARNING "rsvg-convert not found (librsvg2-bin): no PNG icons are installed")
endif()

# The map server's service, pointing at the installed program, its header
# telling where the install keeps it and how to change it without editing it.
set(KRONVEL_UNIT_DIR lib/systemd/system)
file(READ ${PROJECT_SOURCE_DIR}/tools/mapserver/kronvel-mapserver.service service_text)
string(REPLACE "/usr/bin/kronvel-mapserver" "${CMAKE_INSTALL_FULL_BINDIR}/kronvel-mapserver"
       service_text "${service_text}")
string(FIND "${service_text}" "[Unit]" unit_start)
string(SUBSTRING "${service_text}" ${unit_start} -1 service_text)
string(CONCAT service_text
  "# The map server as a system service, installed with Kronvel as\n"
  "# ${CMAKE_INSTALL_PREFIX}/${KRONVEL_UNIT_DIR}/kronvel-mapserver.service.\n"
  "# Leave this file as it is (an upgrade replaces it): another address or\n"
  "# port goes into a drop-in, made with systemctl edit kronvel-mapserver, that\n"
  "# empties ExecStart= and sets it again. Then:\n"
  "# systemctl enable --now kronvel-mapserver\n"
  "${service_text}")
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/packaging/kronvel-mapserver.service
     CONTENT "${service_text}")
install(FILES ${PROJECT_BINARY_DIR}/packaging/kronvel-mapserver.service
        DESTINATION ${KRONVEL_UNIT_DIR})

# The copyright notice and the changelog, where Debian keeps a package's; the
# changelog compressed as Debian wants it: at most, without name or time.
find_program(KRONVEL_GZIP gzip REQUIRED)
configure_file(${KRONVEL_PACKAGING_DIR}/deb/changelog
               ${PROJECT_BINARY_DIR}/packaging/changelog.Debian COPYONLY)
execute_process(COMMAND ${KRONVEL_GZIP} -9nkf ${PROJECT_BINARY_DIR}/packaging/changelog.Debian
                RESULT_VARIABLE gzip_result)
if(NOT gzip_result EQUAL 0)
  message(FATAL_ERROR "gzip of the changelog failed: ${gzip_result}")
endif()
install(FILES ${KRONVEL_PACKAGING_DIR}/deb/copyright
              ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kronvel)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kronvel)
set(CPACK_PACKAGE_VENDOR "Kronvel")
set(CPACK_PACKAGE_CONTACT "Kronvel developers <kronvel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Map companion for a browser labyrinth game")
set(CPACK_PACKAGE_DESCRIPTION
    "Shows the game in its own browser window and draws the labyrinth, castle and forest maps from every page walked; with a command-line map tool and a map server.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries give the rest; a window needs the toolkit's platform plugins.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${KRONVEL_PACKAGING_DIR}/deb/postinst
    ${KRONVEL_PACKAGING_DIR}/deb/prerm ${KRONVEL_PACKAGING_DIR}/deb/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
