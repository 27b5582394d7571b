# Installs the build into a scratch DESTDIR under /usr and checks the tree a package ships.
# WITH_PROGRAM is OFF for a build without the GTK program: then only the data side is checked.
file(REMOVE_RECURSE ${DESTDIR})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${DESTDIR} ${CMAKE_COMMAND} --install ${BUILD_DIR}
        --prefix /usr
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status)
    message(FATAL_ERROR "install failed:\n${output}")
endif()

set(root ${DESTDIR}/usr)
set(id com.tillvane.linux.ralmopos_app)
set(bundle ${root}/lib/ralmopos)
set(expected
    ${root}/bin/ralmopos
    ${root}/share/applications/${id}.desktop
    ${root}/share/metainfo/${id}.metainfo.xml
    ${root}/share/icons/hicolor/512x512/apps/${id}.png
    ${bundle}/data/assets/languages/en.json
    ${bundle}/data/assets/images/logo.png
    ${bundle}/data/assets/images/placeholder.png
    ${bundle}/data/assets/lottie/loading.json
    ${bundle}/data/assets/font/Roboto-Medium.ttf)
if(WITH_PROGRAM)
    list(APPEND expected ${bundle}/ralmopos_app ${bundle}/lib/libposcore.so)
endif()

set(problems "")
foreach(file IN LISTS expected)
    if(NOT EXISTS ${file})
        string(APPEND problems "missing: ${file}\n")
    endif()
endforeach()
if(IS_SYMLINK ${bundle}/data/assets)
    string(APPEND problems "the assets are a link, not a copy\n")
endif()
execute_process(COMMAND test -x ${root}/bin/ralmopos RESULT_VARIABLE not_executable)
if(not_executable)
    string(APPEND problems "the launcher is not executable\n")
endif()
if(WITH_PROGRAM AND EXISTS ${bundle}/ralmopos_app)
    # The installed program must load the installed library, not the one in the build tree.
    execute_process(COMMAND ldd ${bundle}/ralmopos_app OUTPUT_VARIABLE libraries ERROR_QUIET)
    if(NOT libraries MATCHES "libposcore.so => ${bundle}/lib/libposcore.so")
        string(APPEND problems "the program does not load its bundled library:\n${libraries}\n")
    endif()
endif()

if(problems)
    message(FATAL_ERROR "${problems}")
endif()
message(STATUS "installed tree is complete (program included: ${WITH_PROGRAM})")
