# The shipped resources are mirrored beside the executables so that the build
# tree runs exactly like an installed program.
add_custom_target(sv_resources ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory "${SV_BIN_DIR}"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/resources" "${SV_BIN_DIR}"
  COMMENT "Copying resources beside the executables")

# The interface-language package "dataFiles/app.lngs", installed into the
# user's application folder at start-up: a zip of
# "SorvaneLanguage.bundle/<code>.lproj/PellinLocale.json" made from the
# program's own string tables (resources/<code>.lproj/PellinLocale.json).
file(GLOB SV_STRING_TABLES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/*.lproj/PellinLocale.json")
set(SV_LANGUAGE_STAGE "${CMAKE_BINARY_DIR}/languagePackage")
set(SV_LANGUAGE_PACKAGE "${SV_BIN_DIR}/dataFiles/app.lngs")
set(sv_copy_tables)
foreach(table ${SV_STRING_TABLES})
  get_filename_component(lproj "${table}" DIRECTORY)
  get_filename_component(lproj "${lproj}" NAME)
  list(APPEND sv_copy_tables COMMAND ${CMAKE_COMMAND} -E copy "${table}"
       "${SV_LANGUAGE_STAGE}/SorvaneLanguage.bundle/${lproj}/PellinLocale.json")
endforeach()
add_custom_command(OUTPUT "${SV_LANGUAGE_PACKAGE}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${SV_LANGUAGE_STAGE}"
  ${sv_copy_tables}
  COMMAND ${CMAKE_COMMAND} -E make_directory "${SV_BIN_DIR}/dataFiles"
  COMMAND ${CMAKE_COMMAND} -E chdir "${SV_LANGUAGE_STAGE}"
          ${CMAKE_COMMAND} -E tar cf "${SV_LANGUAGE_PACKAGE}" --format=zip SorvaneLanguage.bundle
  DEPENDS ${SV_STRING_TABLES}
  COMMENT "Packing the interface-language bundle")
add_custom_target(sv_language_package DEPENDS "${SV_LANGUAGE_PACKAGE}")
add_dependencies(sv_resources sv_language_package)

include(GNUInstallDirs)
install(DIRECTORY "${CMAKE_SOURCE_DIR}/resources/" DESTINATION "${CMAKE_INSTALL_DATADIR}/sorvanestudio")
install(FILES "${SV_LANGUAGE_PACKAGE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/sorvanestudio/dataFiles")
