# Run at install time: writes the menu entry with the prefix the install
# actually uses (cmake --install --prefix may differ from the configured one).
# Expects KESTREL_DESKTOP_TEMPLATE, KESTREL_DESKTOP_OUT and KESTREL_DEMO_INSTALL_DIR.
set(prefix "${CMAKE_INSTALL_PREFIX}")
# Quoted, so that a prefix with spaces still makes one argument of each path.
set(KESTREL_DESKTOP_EXEC "\"${prefix}/bin/kestrel\" --window --game-folder \"${prefix}/${KESTREL_DEMO_INSTALL_DIR}\"")
configure_file("${KESTREL_DESKTOP_TEMPLATE}" "${KESTREL_DESKTOP_OUT}" @ONLY)
file(INSTALL DESTINATION "${prefix}/share/applications" TYPE FILE FILES "${KESTREL_DESKTOP_OUT}")
