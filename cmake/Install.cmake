# What `cmake --install build --prefix P` puts where (the Debian package, built by
# scripts/package.sh with ROOST_PACKAGE, has games/ for bin/, share/games/roost and lib/games/roost):
#   P/bin/roost                                   the game
#   P/lib/roost/roost-window.so                   its window, loaded only to open one
#   P/share/roost/                                its data: authored and generated assets
#   P/share/applications/org.roostgame.Roost.desktop
#   P/share/icons/hicolor/NxN/apps/org.roostgame.Roost.png (and scalable/ as SVG)
#   P/share/metainfo/org.roostgame.Roost.metainfo.xml (its screenshots in P/share/doc/roost)
#   P/share/man/man6/roost.6.gz                   from `roost --help` and desktop/roost.h2m
#   P/share/doc/roost/copyright, changelog.gz
# The game finds P/share/roost and P/lib/roost from its own location (engine/assets/AssetFolders,
# engine/backend/WindowModuleLoader.cpp).

set(ROOST_APP_ID org.roostgame.Roost)
set(ROOST_ICON_SOURCE "${CMAKE_SOURCE_DIR}/assets-src/art/Icon.svg")

install(TARGETS roost RUNTIME DESTINATION "${ROOST_INSTALL_BINDIR}")
install(TARGETS roost_window_module LIBRARY DESTINATION "${ROOST_INSTALL_MODULEDIR}")
install(DIRECTORY "${ROOST_SOURCE_ASSETS}/" DESTINATION "${ROOST_INSTALL_DATADIR}"
        PATTERN "Settings.json" EXCLUDE)
install(DIRECTORY "${ROOST_GENERATED_ASSETS}/" DESTINATION "${ROOST_INSTALL_DATADIR}")

# The installed settings carry no secret: every value marked secret (the legacy usage report's
# key and vector) is left empty, to be given with --set where a legacy collector needs it. The
# sealed report needs only the collector's public key, which a package names when it is built.
set(ROOST_REPORT_PUBLIC_KEY "" CACHE STRING
  "Public key of the usage-report collector an installed game sends to (44 characters of base64)")
set(settings_source "${CMAKE_SOURCE_DIR}/assets/Settings.json")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${settings_source}")
file(READ "${settings_source}" settings_json)
include(cmake/SettingsSecrets.cmake)
roost_settings_secrets("${settings_json}" secret_keys)
foreach(key ${secret_keys})
  string(JSON settings_json SET "${settings_json}" "${key}" value "\"\"")
endforeach()
if(ROOST_REPORT_PUBLIC_KEY)
  if(NOT ROOST_REPORT_PUBLIC_KEY MATCHES "^[A-Za-z0-9+/]+=$")
    message(FATAL_ERROR "ROOST_REPORT_PUBLIC_KEY is not a public key as report-collector prints it")
  endif()
  string(LENGTH "${ROOST_REPORT_PUBLIC_KEY}" key_length)
  if(NOT key_length EQUAL 44)
    message(FATAL_ERROR "ROOST_REPORT_PUBLIC_KEY has ${key_length} characters, not 44")
  endif()
  string(JSON settings_json SET "${settings_json}" Constant.ReportPublicKey value
         "\"${ROOST_REPORT_PUBLIC_KEY}\"")
endif()
set(installed_settings "${CMAKE_BINARY_DIR}/install/Settings.json")
set(installed_before "")
if(EXISTS "${installed_settings}")
  file(READ "${installed_settings}" installed_before)
endif()
if(NOT installed_before STREQUAL settings_json)
  file(WRITE "${installed_settings}" "${settings_json}")
endif()
install(FILES "${installed_settings}" DESTINATION "${ROOST_INSTALL_DATADIR}")

install(FILES "${CMAKE_SOURCE_DIR}/desktop/${ROOST_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
configure_file("${CMAKE_SOURCE_DIR}/desktop/${ROOST_APP_ID}.metainfo.xml"
               "${CMAKE_BINARY_DIR}/desktop/${ROOST_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/desktop/${ROOST_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# Icons at the sizes desktops ask for, drawn from the same picture as the window's icon.
find_program(ROOST_RSVG_CONVERT rsvg-convert)
if(NOT ROOST_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert was not found: it draws the program's icons. "
    "Install the Debian package librsvg2-bin (scripts/install-deps.sh installs it).")
endif()
set(icon_outputs)
foreach(size 16 22 24 32 48 64 128 256 512)
  set(dir "${CMAKE_BINARY_DIR}/desktop/icons/${size}x${size}/apps")
  set(png "${dir}/${ROOST_APP_ID}.png")
  add_custom_command(OUTPUT "${png}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${dir}"
    COMMAND "${ROOST_RSVG_CONVERT}" --format=png -w ${size} -h ${size} --output "${png}"
            "${ROOST_ICON_SOURCE}"
    DEPENDS "${ROOST_ICON_SOURCE}"
    COMMENT "Drawing the ${size} px icon"
    VERBATIM)
  list(APPEND icon_outputs "${png}")
  install(FILES "${png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
install(FILES "${ROOST_ICON_SOURCE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME "${ROOST_APP_ID}.svg")
add_custom_target(roost_icons ALL DEPENDS ${icon_outputs})

# The manual page is the program's own --help, so the two never disagree.
find_program(ROOST_HELP2MAN help2man)
if(NOT ROOST_HELP2MAN)
  message(FATAL_ERROR "help2man was not found: it writes the manual page from roost --help. "
    "Install the Debian package help2man (scripts/install-deps.sh installs it).")
endif()
# Its description, controls, exit codes, environment and files come from desktop/roost.h2m.
find_program(ROOST_GZIP gzip REQUIRED)
set(man_page "${CMAKE_BINARY_DIR}/desktop/roost.6")
set(man_include "${CMAKE_SOURCE_DIR}/desktop/roost.h2m")
add_custom_command(OUTPUT "${man_page}.gz"
  COMMAND "${ROOST_HELP2MAN}" --no-info --section=6 --source=Roost
          "--name=ball-shooter puzzle game" --include=${man_include} --output=${man_page}
          $<TARGET_FILE:roost>
  COMMAND "${ROOST_GZIP}" -9nf "${man_page}"
  DEPENDS roost "${man_include}"
  COMMENT "Writing the manual page"
  VERBATIM)
add_custom_target(roost_man ALL DEPENDS "${man_page}.gz")
install(FILES "${man_page}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")

# What a Debian package must carry about itself.
configure_file("${CMAKE_SOURCE_DIR}/desktop/changelog.in" "${CMAKE_BINARY_DIR}/desktop/changelog" @ONLY)
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/desktop/changelog.gz"
  COMMAND "${ROOST_GZIP}" -9nkf "${CMAKE_BINARY_DIR}/desktop/changelog"
  DEPENDS "${CMAKE_BINARY_DIR}/desktop/changelog"
  VERBATIM)
add_custom_target(roost_changelog ALL DEPENDS "${CMAKE_BINARY_DIR}/desktop/changelog.gz")
install(FILES "${CMAKE_SOURCE_DIR}/desktop/copyright" "${CMAKE_BINARY_DIR}/desktop/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")
# The pictures the AppStream metainfo shows (published on the game's site under the same names).
install(DIRECTORY "${CMAKE_SOURCE_DIR}/desktop/screenshots" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# The Debian package. Shared libraries become dependencies through dpkg-shlibdeps; the fonts
# are looked up through fontconfig at run time, so they are named here.
set(CPACK_PACKAGE_NAME roost)
set(CPACK_PACKAGE_VENDOR "The Roost developers")
set(CPACK_PACKAGE_CONTACT "The Roost developers <developers@roostgame.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://roostgame.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ball-shooter puzzle game with 110 levels")
set(CPACK_PACKAGE_DESCRIPTION
  "Aim the launcher, fire coloured balls into the board and clear groups of\n"
  "three or more of one colour. Free the baby bats trapped in the balls before\n"
  "your balls run out. 110 levels, stars, lives, gold, daily rewards,\n"
  "leaderboards and five languages.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
include(CPack)
