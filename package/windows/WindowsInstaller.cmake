# The Windows installer, build-windows/brimbel-<version>-setup.exe, made with NSIS from what
# `cmake --install` lays out: `cmake --build build-windows --target installer`.
find_program(MAKENSIS makensis REQUIRED)
set(installer ${CMAKE_BINARY_DIR}/brimbel-${PROJECT_VERSION}-setup.exe)
add_custom_target(installer
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows/make-installer ${CMAKE_BINARY_DIR}
    ${PROJECT_VERSION} ${installer}
  BYPRODUCTS ${installer}
  USES_TERMINAL
  VERBATIM)
add_dependencies(installer brimbel brimbel-record brimbel-check-clips clips)
if(TARGET brimbel-sound)
  add_dependencies(installer brimbel-sound)
endif()
