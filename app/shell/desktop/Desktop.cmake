# The game on a Linux desktop: a launcher entry, the icon (the SVG and PNG sizes drawn from it by
# Qt's own SVG renderer) and the software centre's metainfo, all built by `halvane_desktop` and
# installed under the prefix with the program.
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Svg)

set(desktop_src ${CMAKE_CURRENT_SOURCE_DIR}/shell/desktop)
set(desktop_out ${CMAKE_CURRENT_BINARY_DIR}/desktop)
set(HALVANE_ICON_SIZES 16 24 32 48 64 128 256 512)

add_executable(halvane-render-icon ${desktop_src}/render-icon.cpp)
target_link_libraries(halvane-render-icon PRIVATE Qt6::Gui Qt6::Svg)

set(icon_pngs "")
foreach(size IN LISTS HALVANE_ICON_SIZES)
  list(APPEND icon_pngs ${desktop_out}/icons/${size}x${size}/apps/${HALVANE_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icon_pngs}
  COMMAND halvane-render-icon ${desktop_src}/halvane.svg ${desktop_out}/icons ${HALVANE_APP_ID} ${HALVANE_ICON_SIZES}
  DEPENDS halvane-render-icon ${desktop_src}/halvane.svg
  COMMENT "Drawing the icon's PNG sizes" VERBATIM)

# The release in the metainfo carries the project's version and the date of the last commit
# (today's date outside git).
find_package(Git QUIET)
set(HALVANE_RELEASE_DATE "")
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%cs
    OUTPUT_VARIABLE HALVANE_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT HALVANE_RELEASE_DATE MATCHES "^[0-9]+-[0-9]+-[0-9]+$")
  string(TIMESTAMP HALVANE_RELEASE_DATE "%Y-%m-%d" UTC)
endif()
configure_file(${desktop_src}/halvane.desktop.in ${desktop_out}/${HALVANE_APP_ID}.desktop @ONLY)
configure_file(${desktop_src}/halvane.metainfo.xml.in ${desktop_out}/${HALVANE_APP_ID}.metainfo.xml @ONLY)
configure_file(${desktop_src}/halvane.svg ${desktop_out}/${HALVANE_APP_ID}.svg COPYONLY)

add_custom_target(halvane_desktop ALL DEPENDS ${icon_pngs})
set(HALVANE_DESKTOP_DIR ${desktop_out} CACHE INTERNAL "")

install(FILES ${desktop_out}/${HALVANE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_out}/${HALVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${desktop_out}/${HALVANE_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${desktop_out}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
