# Install rules for the two libraries: headers under include/maze, the static
# libraries, a CMake package giving maze::containers and maze::sprite, and a
# pkg-config file per library. `cmake --install <build> --prefix <anywhere>`
# gives working package files, and the CMake package finds its prefix from
# its own place, wherever the prefix is moved.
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

# pkg-config files name the prefix they are installed into, written when
# they are installed (so `cmake --install --prefix` gives it), never as
# ${pcfiledir}: pkg-config escapes a space in that as "\ ", and a program
# could not use a data folder given so. With the prefix written out, every
# variable holds the real path (pkgdatadir "/opt/my games/share/maze"), and
# the paths in Cflags and Libs are quoted, so pkg-config prints them as one
# word each for the shell. A prefix that has moved since: pkg-config
# --define-variable=prefix=NEW.
function(maze_pkgconfig_path out dir)
    if(IS_ABSOLUTE "${dir}")
        set(${out} "${dir}" PARENT_SCOPE)
    else()
        set(${out} "\${prefix}/${dir}" PARENT_SCOPE)
    endif()
endfunction()
# Left for the install step to fill in.
set(MAZE_PC_PREFIX "@MAZE_PC_PREFIX@")
maze_pkgconfig_path(MAZE_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
maze_pkgconfig_path(MAZE_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
maze_pkgconfig_path(MAZE_PC_PKGDATADIR "${CMAKE_INSTALL_DATADIR}/maze")
foreach(layer containers sprite)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/maze-${layer}.pc.in
                   ${PROJECT_BINARY_DIR}/maze-${layer}.pc.in @ONLY)
endforeach()
# Written straight to the destination, from the template of this build: two
# installs of one build into different prefixes at once each write their own.
string(CONFIGURE [[
set(maze_pc_dir "@MAZE_PKGCONFIG_DIR@")
if(NOT IS_ABSOLUTE "${maze_pc_dir}")
    set(maze_pc_dir "${CMAKE_INSTALL_PREFIX}/${maze_pc_dir}")
endif()
string(REGEX MATCH "[\"#$\\\n]" maze_pc_bad "${CMAKE_INSTALL_PREFIX}")
if(maze_pc_bad)
    message(FATAL_ERROR "The prefix ${CMAKE_INSTALL_PREFIX} holds a character that a pkg-config file cannot hold "
                        "(a double quote, #, $, a backslash or a line end): install into another folder")
endif()
set(MAZE_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
foreach(maze_pc_layer containers sprite)
    set(maze_pc_file "$ENV{DESTDIR}${maze_pc_dir}/maze-${maze_pc_layer}.pc")
    message(STATUS "Installing: ${maze_pc_file}")
    configure_file("@PROJECT_BINARY_DIR@/maze-${maze_pc_layer}.pc.in" "${maze_pc_file}" @ONLY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${maze_pc_file}")
endforeach()
]] maze_pc_install @ONLY)
install(CODE "${maze_pc_install}")
