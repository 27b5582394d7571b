# Installs the bundle (program, library, assets) as one folder under lib/ralmopos, a `ralmopos`
# launcher in bin, and the desktop entry, metainfo and icon under the application id.
set(POS_APP_ID com.tillvane.linux.ralmopos_app)
set(POS_INSTALL_BUNDLE lib/ralmopos)  # packaging/ralmopos execs the program there

if(TARGET ralmopos_app)
    # The program finds libposcore.so through its $ORIGIN/lib run path.
    install(TARGETS ralmopos_app RUNTIME DESTINATION ${POS_INSTALL_BUNDLE})
    install(TARGETS poscore LIBRARY DESTINATION ${POS_INSTALL_BUNDLE}/lib)
endif()
# The build links the assets into the bundle; the installed bundle gets a copy.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${POS_INSTALL_BUNDLE}/data/assets)

install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/ralmopos DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/ralmopos.desktop
    DESTINATION share/applications RENAME ${POS_APP_ID}.desktop)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/ralmopos.metainfo.xml
    DESTINATION share/metainfo RENAME ${POS_APP_ID}.metainfo.xml)
install(FILES ${CMAKE_SOURCE_DIR}/assets/images/logo.png
    DESTINATION share/icons/hicolor/512x512/apps RENAME ${POS_APP_ID}.png)
