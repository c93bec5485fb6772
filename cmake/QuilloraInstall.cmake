# cmake --install: the engine and Foundation libraries with versioned sonames, the headers a host needs under
# include/quillora, the framework's resources (fonts, glyph table, PostScript bundle) under
# share/quillora, the quillora command, a CMake package and a pkg-config file. The install is
# relocatable: the engine finds its resources relative to its own file, and the command and the
# bundle find their libraries through $ORIGIN.
include(CMakePackageConfigHelpers)
include(${CMAKE_CURRENT_LIST_DIR}/QuilloraHeaders.cmake)

# The build tree has the install's layout, so its binaries carry the install's run paths too: the
# build paths CMake would set are padded with empty entries, which the loader takes for the current
# folder and searches (with its subfolders) for every system library at each start.
foreach(library Quillora QuilloraFoundation ql_kit)
  set_target_properties(${library} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
                                              INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
endforeach()
file(RELATIVE_PATH QL_BIN_TO_LIB ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(quillora PROPERTIES INSTALL_RPATH "$ORIGIN/${QL_BIN_TO_LIB}" BUILD_WITH_INSTALL_RPATH ON)
set(QL_INSTALL_FRAMEWORK ${CMAKE_INSTALL_DATADIR}/quillora/Quillora.framework)
file(RELATIVE_PATH QL_BUNDLE_TO_LIB ${CMAKE_INSTALL_PREFIX}/${QL_INSTALL_FRAMEWORK}/Resources/PostScript.bundle
     ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(PostScript PROPERTIES INSTALL_RPATH "$ORIGIN/${QL_BUNDLE_TO_LIB}" BUILD_WITH_INSTALL_RPATH ON)

install(TARGETS Quillora QuilloraFoundation LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The kit serves the PostScript bundle; hosts do not link it.
install(TARGETS ql_kit LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_SKIP)
# The decoder module, which the engine loads from its own folder on first use.
set_target_properties(ql_decoders PROPERTIES INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
install(TARGETS ql_decoders LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The Enterprise-Objects module, which the engine loads from its own folder for qualifiers.
set_target_properties(ql_eof_module PROPERTIES INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
install(TARGETS ql_eof_module LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS quillora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${QL_FRAMEWORK_RESOURCES} DESTINATION ${QL_INSTALL_FRAMEWORK} USE_SOURCE_PERMISSIONS
        PATTERN "PostScript.so" EXCLUDE)
install(TARGETS PostScript LIBRARY DESTINATION ${QL_INSTALL_FRAMEWORK}/Resources/PostScript.bundle)

# The entry class and the registration of the engine's classes, with the Foundation stand-in
# the data objects are made of, and whatever those include.
file(GLOB QL_FOUNDATION_HEADERS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform/foundation/*.h)
ql_header_closure(QL_PUBLIC_HEADERS engine/report/Quillora.h engine/EngineClasses.h ${QL_FOUNDATION_HEADERS})
foreach(header ${QL_PUBLIC_HEADERS})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quillora/${folder})
endforeach()

# The package describes the installed libraries by hand: the engine's layers are object libraries
# inside it, which an exported target would drag along. A host links one name, Quillora, and gets
# the Foundation library with it.
set(QL_CMAKE_PACKAGE ${CMAKE_INSTALL_LIBDIR}/cmake/Quillora)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QuilloraConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/QuilloraConfig.cmake INSTALL_DESTINATION ${QL_CMAKE_PACKAGE}
                              PATH_VARS CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_INCLUDEDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/QuilloraConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/QuilloraConfig.cmake ${CMAKE_BINARY_DIR}/QuilloraConfigVersion.cmake
        DESTINATION ${QL_CMAKE_PACKAGE})

file(RELATIVE_PATH QL_PKGCONFIG_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" QL_PKGCONFIG_TO_PREFIX "${QL_PKGCONFIG_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/quillora.pc.in ${CMAKE_BINARY_DIR}/quillora.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/quillora.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
