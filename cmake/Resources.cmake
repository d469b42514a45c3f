# The shipped resources are mirrored beside the executables so that the build
# tree runs exactly like an installed program.
add_custom_target(sv_resources ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory "${SV_BIN_DIR}"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/resources" "${SV_BIN_DIR}"
  COMMENT "Copying resources beside the executables")

include(GNUInstallDirs)
install(DIRECTORY "${CMAKE_SOURCE_DIR}/resources/" DESTINATION "${CMAKE_INSTALL_DATADIR}/sorvanestudio")
