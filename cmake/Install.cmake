# Desktop integration: the menu entry (it plays the installed demo game in a
# window), the icon drawn by the package generator, and the demo game itself.
# Included from the top-level CMakeLists.txt after the rtp and demo targets.

set(KESTREL_DEMO_INSTALL_DIR share/kestrel/demo)
install(CODE "set(KESTREL_DESKTOP_TEMPLATE \"${CMAKE_SOURCE_DIR}/data/kestrel.desktop.in\")
  set(KESTREL_DESKTOP_OUT \"${CMAKE_BINARY_DIR}/kestrel.desktop\")
  set(KESTREL_DEMO_INSTALL_DIR \"${KESTREL_DEMO_INSTALL_DIR}\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/DesktopEntry.cmake)

if(TARGET kestrel-rtp)
  set(KESTREL_ICON ${CMAKE_BINARY_DIR}/icon/kestrel.png)
  add_custom_command(OUTPUT ${KESTREL_ICON}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icon
    COMMAND kestrel-rtp --icon ${KESTREL_ICON}
    DEPENDS kestrel-rtp
    COMMENT "Drawing the desktop icon")
  add_custom_target(icon ALL DEPENDS ${KESTREL_ICON})
  install(FILES ${KESTREL_ICON} DESTINATION share/icons/hicolor/48x48/apps)
endif()

if(TARGET demo)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/demo/ DESTINATION ${KESTREL_DEMO_INSTALL_DIR}
          PATTERN ".built" EXCLUDE PATTERN "Save*.qsd" EXCLUDE)
endif()
