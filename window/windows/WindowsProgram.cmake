# The program as Windows shows it: a windowed program (no console) whose file carries the icon,
# its version and a manifest (Windows 10 and 11, aware of each monitor's DPI), installed with the
# Qt DLLs and plugins it loads. Qt finds its plugins in the program's own folder.
set_target_properties(brimbel PROPERTIES WIN32_EXECUTABLE ON)

string(REPLACE "." "," versionCommas "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
set(windowsVersion "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright REGEX "^Copyright " LIMIT_COUNT 1)
set(iconFile ${CMAKE_CURRENT_SOURCE_DIR}/icons/brimbel.ico)
set(manifestFile ${CMAKE_CURRENT_BINARY_DIR}/brimbel.manifest)
configure_file(windows/brimbel.manifest.in ${manifestFile} @ONLY)
configure_file(windows/brimbel.rc.in ${CMAKE_CURRENT_BINARY_DIR}/brimbel.rc @ONLY)
target_sources(brimbel PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/brimbel.rc)
set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/brimbel.rc APPEND PROPERTY OBJECT_DEPENDS
  ${iconFile} ${manifestFile})

install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
  DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
  DESTINATION ${CMAKE_INSTALL_BINDIR}/platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>
  DESTINATION ${CMAKE_INSTALL_BINDIR}/styles)
