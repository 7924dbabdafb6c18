# The installed program: the program, the application library, the fonts and the assets in one folder of
# their own (the program loads `app` and the fonts from beside itself), a command in bin, the
# desktop entry and the icon where desktops look for them.
set(TORVELINA_FONTS_DIR ${CMAKE_BINARY_DIR}/bin/fonts)
# The faces the program uses are unpacked once here, beside their WOFF files, so that it registers
# plain font files instead of unpacking the WOFF files at every start.
add_executable(unpack_fonts ${PROJECT_SOURCE_DIR}/tools/unpack_fonts.cpp
                            ${PROJECT_SOURCE_DIR}/app/core/theme/packaged_fonts.cpp
                            ${PROJECT_SOURCE_DIR}/app/core/theme/woff_font.cpp)
target_include_directories(unpack_fonts PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(unpack_fonts PRIVATE Qt6::Core)
set_target_properties(unpack_fonts PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
torvelina_warnings(unpack_fonts)
add_custom_target(torvelina_fonts ALL
  COMMAND ${CMAKE_COMMAND} -DFONTSOURCE=${PROJECT_SOURCE_DIR}/third_party_fonts/node_modules/@fontsource
          -DDESTINATION=${TORVELINA_FONTS_DIR}/@fontsource -P ${PROJECT_SOURCE_DIR}/cmake/CopyFonts.cmake
  COMMAND unpack_fonts ${TORVELINA_FONTS_DIR}/@fontsource
  COMMENT "Copying the fonts beside the program and unpacking the faces it uses")
add_dependencies(app torvelina_fonts)
add_dependencies(app_program torvelina_fonts)

# The data files the program reads (assets/), copied beside the program. The station catalogs and
# the offline index ship empty: stations come from the public directory at run time and from the user.
set(TORVELINA_ASSETS_DIR ${CMAKE_BINARY_DIR}/bin/assets)
file(GLOB_RECURSE TORVELINA_ASSET_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
add_custom_target(torvelina_assets ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/assets ${TORVELINA_ASSETS_DIR}
  DEPENDS ${TORVELINA_ASSET_SOURCES}
  COMMENT "Copying the assets beside the program")
add_dependencies(app torvelina_assets)
add_dependencies(app_program torvelina_assets)

set(TORVELINA_INSTALL_DIR lib/torvelina-audio)
install(TARGETS torvelina_audio RUNTIME DESTINATION ${TORVELINA_INSTALL_DIR})
install(TARGETS app_program LIBRARY DESTINATION ${TORVELINA_INSTALL_DIR})
install(DIRECTORY ${TORVELINA_FONTS_DIR} DESTINATION ${TORVELINA_INSTALL_DIR})
install(DIRECTORY ${TORVELINA_ASSETS_DIR} DESTINATION ${TORVELINA_INSTALL_DIR})
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(MAKE_DIRECTORY \"\${bin}\")
  file(CREATE_LINK ../${TORVELINA_INSTALL_DIR}/torvelina_audio \"\${bin}/torvelina_audio\" SYMBOLIC)
")
install(FILES ${PROJECT_SOURCE_DIR}/share/torvelina-audio.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/share/torvelina-audio.svg DESTINATION share/icons/hicolor/scalable/apps)
