# Installation: `cmake --install build --prefix DIR` lays out
#
#   DIR/bin/vokapp                  the program
#   DIR/lib/libVokC.so              the engine (the program opens it as ../lib/libVokC.so)
#   DIR/share/vokline/              the tables, the phrase-table list that ships, the
#                                   help and the office component
#   DIR/share/applications/vokline.desktop and its icon
#
# The installed program finds these relative to its own file
# (app/frame/program_folder.h); the engine finds "master.cpt" in
# ../share/vokline beside its lib folder. The paths are fixed rather than taken
# from GNUInstallDirs: a multiarch lib folder would break that lookup.
set(VOK_INSTALL_SHARE share/vokline)

install(TARGETS VokC LIBRARY DESTINATION lib)
if(TARGET vok_tables)
  set(vok_shipped_tables master.cpt big5-gb.cct gb-big5.cct TD-TU.CCT SD-SU.CCT TD-SU.CCT
                         SD-TU.CCT TU-SU.CCT TU-TD.CCT SU-TU.CCT SU-SD.CCT)
  list(TRANSFORM vok_shipped_tables PREPEND ${VOK_PROGRAM_DIR}/)
  # The regional table and the list as generated, whatever the build's program folder holds.
  install(FILES ${vok_shipped_tables} ${CMAKE_BINARY_DIR}/tools/defaults/regional.pct
                ${CMAKE_BINARY_DIR}/tools/defaults/PCTS.LST
          DESTINATION ${VOK_INSTALL_SHARE})
endif()

if(TARGET vokapp)
  install(TARGETS vokapp RUNTIME DESTINATION bin)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/app/resources/help/ DESTINATION ${VOK_INSTALL_SHARE}/help)
  install(FILES ${PROJECT_SOURCE_DIR}/app/resources/vokapp.svg
          DESTINATION share/icons/hicolor/scalable/apps RENAME vokline.svg)
  # The desktop entry names the installed program by its full path: DIR/bin need not be on PATH.
  install(CODE [[
    file(WRITE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/vokline.desktop"
"[Desktop Entry]
Type=Application
Name=Vokline
Comment=Traditional and Simplified Chinese converter
Exec=\"${CMAKE_INSTALL_PREFIX}/bin/vokapp\"
Icon=vokline
Terminal=false
Categories=Office;Utility;
")
    message(STATUS "Installing: $ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/vokline.desktop")
  ]])
endif()
if(TARGET vokoffice)
  install(TARGETS vokoffice LIBRARY DESTINATION ${VOK_INSTALL_SHARE})
endif()
