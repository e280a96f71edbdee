# cmake --install in the GNU layout: the designer (and the trace viewer, by its own rule) in bin/,
# our msbuild and the trace viewer's window program in a private libexec folder (another program
# of that name may be on PATH), the kernel as a versioned shared library with its headers, CMake package and pkg-config file, the
# kernel laid out per tool chain for the project files the designer writes, the help, the
# desktop's entries, icons and file types, and the manual pages. Every path inside the tree is relative, so it can move
# to another prefix. make package turns the same install into Debian packages, one per component:
# runtime (the kernel's shared library), dev (what building on the kernel needs) and designer
# (everything else, the default component).

include(CMakePackageConfigHelpers)
set(install_files ${CMAKE_CURRENT_LIST_DIR}/install)
# The Debian package of each component; the kernel's is named after its soname, liborn.so.<major>.
set(ORN_PACKAGE_runtime liborn${PROJECT_VERSION_MAJOR})
set(ORN_PACKAGE_dev liborn-dev)
set(ORN_PACKAGE_designer orn-designer)

# What an install needs built (make install, make package): the installed programs and kernel.
add_custom_target(installables)
foreach(target ORNDesigner tracer tracer_window_program msbuild orn)
  if(TARGET ${target})
    add_dependencies(installables ${target})
  endif()
endforeach()

if(TARGET ORNDesigner)
  install(TARGETS ORNDesigner RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/designer/ui/resources/help/
          DESTINATION ${ORN_INSTALL_DATA_DIR}/Help)
  install(FILES ${install_files}/orn-designer.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${install_files}/orn-designer.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
  install(FILES ${install_files}/icons/orn-designer.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size 16 32 48 64 128 256)
    install(FILES ${install_files}/icons/orn-designer-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME orn-designer.png)
  endforeach()
endif()

install(TARGETS msbuild RUNTIME DESTINATION ${ORN_INSTALL_TOOLS_DIR})

# The kernel: liborn.so.<version> with its soname link and the link for linking.
file(GLOB orn_installed_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/kernel/orn.h
                                                   ${PROJECT_SOURCE_DIR}/kernel/orn_*.h)
install(FILES ${orn_installed_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orn COMPONENT dev)
# Both <orn/orn.h> and the generated modules' "orn.h" are found.
target_include_directories(orn INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
                                         $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/orn>)
target_compile_features(orn INTERFACE cxx_std_20)
install(TARGETS orn EXPORT ornTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev)

set(orn_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/orn)
install(EXPORT ornTargets NAMESPACE orn:: DESTINATION ${orn_cmake_dir} COMPONENT dev)
configure_package_config_file(${install_files}/ornConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/install/ornConfig.cmake
                              INSTALL_DESTINATION ${orn_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/install/ornConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/install/ornConfig.cmake
              ${PROJECT_BINARY_DIR}/install/ornConfigVersion.cmake
        DESTINATION ${orn_cmake_dir} COMPONENT dev)

# pkg-config's file finds the prefix from its own folder.
file(RELATIVE_PATH ORN_PC_PREFIX ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig
     ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" ORN_PC_PREFIX "${ORN_PC_PREFIX}")
configure_file(${install_files}/orn.pc.in ${PROJECT_BINARY_DIR}/install/orn.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/install/orn.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT dev)

# The layout the written project files refer to ("ORN_include", "ORN_lib" below it), made of
# relative links into the installed headers and library. The names of the headers come from the
# sources: a package's install lays out each component apart, without the headers beside.
install(CODE "
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  message(STATUS \"Laying out the kernel in \${root}/${ORN_INSTALL_SDK_DIR}\")
  execute_process(COMMAND \${CMAKE_COMMAND} -DSDK=\${root}/${ORN_INSTALL_SDK_DIR}
                          -DHEADERS=\${root}/${CMAKE_INSTALL_INCLUDEDIR}/orn
                          -DHEADER_NAMES_FROM=${PROJECT_SOURCE_DIR}/kernel
                          -DLIBRARY=\${root}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:orn>
                          -DSONAME=$<TARGET_SONAME_FILE_NAME:orn> -DLINKS=ON
                          -P ${PROJECT_SOURCE_DIR}/tools/msbuild/sdk_layout.cmake
                  COMMAND_ERROR_IS_FATAL ANY)")

# The trace viewer's desktop entry and file type, so that a double click on a trace file opens it.
if(TARGET tracer)
  install(FILES ${install_files}/orn-tracer.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${install_files}/orn-tracer.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
endif()

# The manual pages of the programs on PATH, and each package's copyright and changelog, gzip'd as
# Debian keeps them (-n: no name or time inside, so the same sources give the same bytes).
set(orn_documents)
function(orn_gzip source gzipped)  # gzipped: the variable that receives the built file's path
  get_filename_component(name ${source} NAME)
  string(REGEX REPLACE "\\.in$" "" name ${name})
  set(configured ${PROJECT_BINARY_DIR}/install/docs/${name})
  configure_file(${source} ${configured} @ONLY)
  add_custom_command(OUTPUT ${configured}.gz COMMAND gzip -9nfk ${configured} DEPENDS ${configured}
                     VERBATIM)
  set(orn_documents ${orn_documents} ${configured}.gz PARENT_SCOPE)
  set(${gzipped} ${configured}.gz PARENT_SCOPE)
endfunction()
foreach(program ORNDesigner tracer)
  if(TARGET ${program})
    orn_gzip(${install_files}/man/${program}.1 page)
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
orn_gzip(${install_files}/changelog.in changelog)
foreach(component IN ITEMS runtime dev designer)
  install(FILES ${changelog} ${install_files}/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${ORN_PACKAGE_${component}}
          COMPONENT ${component})
endforeach()
add_custom_target(orn_documents ALL DEPENDS ${orn_documents})
add_dependencies(installables orn_documents)

include(${CMAKE_CURRENT_LIST_DIR}/OrnPackage.cmake)
