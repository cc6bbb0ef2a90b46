# Install rules for the two libraries: headers under include/maze, the static
# libraries, a CMake package giving maze::containers and maze::sprite, and a
# pkg-config file per library. Everything is relocatable, so
# `cmake --install <build> --prefix <anywhere>` gives working package files.
include(CMakePackageConfigHelpers)

set(MAZE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/maze)
set(MAZE_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(TARGETS maze_containers maze_sprite
    EXPORT maze-targets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${MAZE_CONTAINERS_HEADERS} ${MAZE_SPRITE_HEADERS}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/maze)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The example's sheets, drawn by tools/sheets/make_sprites whenever the tools are
# built, go where the maze program's files go, with their frame layout
# beside them: a game finds them as MAZE_DATA_DIR (CMake) or pkgdatadir
# (pkg-config).
if(TARGET sprite_sheets)
    install(FILES
        ${MAZE_RUN_DIR}/WalkerRed.bmp ${MAZE_RUN_DIR}/WalkerBlue.bmp
        ${MAZE_RUN_DIR}/WalkerGreen.bmp ${MAZE_RUN_DIR}/WalkerViolet.bmp
        ${MAZE_RUN_DIR}/Floor.bmp ${MAZE_RUN_DIR}/Spark.bmp
        ${PROJECT_SOURCE_DIR}/cmake/sprite-sheets.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/maze)
endif()

install(EXPORT maze-targets
    NAMESPACE maze::
    FILE maze-targets.cmake
    DESTINATION ${MAZE_CMAKE_DIR})
configure_package_config_file(
    ${PROJECT_SOURCE_DIR}/cmake/maze-config.cmake.in
    ${PROJECT_BINARY_DIR}/maze-config.cmake
    INSTALL_DESTINATION ${MAZE_CMAKE_DIR})
write_basic_package_version_file(
    ${PROJECT_BINARY_DIR}/maze-config-version.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/maze-config.cmake
    ${PROJECT_BINARY_DIR}/maze-config-version.cmake
    DESTINATION ${MAZE_CMAKE_DIR})

# pkg-config files find the prefix from their own place (${pcfiledir}).
function(maze_pkgconfig_path out dir)
    if(IS_ABSOLUTE "${dir}")
        set(${out} "${dir}" PARENT_SCOPE)
    else()
        set(${out} "\${prefix}/${dir}" PARENT_SCOPE)
    endif()
endfunction()
if(IS_ABSOLUTE "${MAZE_PKGCONFIG_DIR}")
    set(MAZE_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
    file(RELATIVE_PATH MAZE_PC_UP "${CMAKE_INSTALL_PREFIX}/${MAZE_PKGCONFIG_DIR}" "${CMAKE_INSTALL_PREFIX}")
    string(REGEX REPLACE "/$" "" MAZE_PC_UP "${MAZE_PC_UP}")
    set(MAZE_PC_PREFIX "\${pcfiledir}/${MAZE_PC_UP}")
endif()
maze_pkgconfig_path(MAZE_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
maze_pkgconfig_path(MAZE_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
maze_pkgconfig_path(MAZE_PC_PKGDATADIR "${CMAKE_INSTALL_DATADIR}/maze")
foreach(layer containers sprite)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/maze-${layer}.pc.in
                   ${PROJECT_BINARY_DIR}/maze-${layer}.pc @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/maze-${layer}.pc DESTINATION ${MAZE_PKGCONFIG_DIR})
endforeach()
