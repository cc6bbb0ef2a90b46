# The docs target: the API reference with the guides, built by
# cmake/MazeDocsBuild.cmake (Doxygen alone, with the settings of the
# top-level Doxyfile) into <build>/docs/html. Any Doxygen warning fails it,
# an undocumented public declaration included. `make docs` runs the same
# script without a configured build.
include(${PROJECT_SOURCE_DIR}/cmake/MazeDocsInputs.cmake)

# The reference covers exactly the headers that the install puts in place.
set(maze_docs_installed "")
# The generated version header comes from its template in the source.
foreach(header IN LISTS MAZE_CONTAINERS_HEADERS MAZE_SPRITE_HEADERS)
    string(FIND "${header}" "${PROJECT_BINARY_DIR}/" in_build)
    if(NOT in_build EQUAL 0)
        file(RELATIVE_PATH header ${PROJECT_SOURCE_DIR} ${header})
        list(APPEND maze_docs_installed ${header})
    endif()
endforeach()
set(maze_docs_listed ${MAZE_DOCS_HEADERS})
list(SORT maze_docs_installed)
list(SORT maze_docs_listed)
if(NOT maze_docs_installed STREQUAL maze_docs_listed)
    message(FATAL_ERROR "cmake/MazeDocsInputs.cmake lists the headers ${maze_docs_listed}, "
                        "but the install puts ${maze_docs_installed} in place: list the installed ones")
endif()

find_program(MAZE_DOXYGEN doxygen)
set(MAZE_DOCS_DIR ${PROJECT_BINARY_DIR}/docs)
if(MAZE_DOXYGEN)
    set(maze_docs_depends ${PROJECT_SOURCE_DIR}/Doxyfile ${PROJECT_SOURCE_DIR}/scripts/docs-markdown.awk)
    foreach(file IN LISTS MAZE_DOCS_HEADERS MAZE_DOCS_PAGES MAZE_DOCS_MAINPAGE MAZE_DOCS_VERSION_TEMPLATE)
        list(APPEND maze_docs_depends ${PROJECT_SOURCE_DIR}/${file})
    endforeach()
    add_custom_target(docs
        COMMAND ${CMAKE_COMMAND} -DMAZE_SOURCE_DIR=${PROJECT_SOURCE_DIR} -DMAZE_DOCS_DIR=${MAZE_DOCS_DIR}
                -DMAZE_DOXYGEN=${MAZE_DOXYGEN} -P ${PROJECT_SOURCE_DIR}/cmake/MazeDocsBuild.cmake
        DEPENDS ${maze_docs_depends}
        VERBATIM)
else()
    add_custom_target(docs
        COMMAND ${CMAKE_COMMAND} -E echo "docs: doxygen is not installed (sh scripts/install-deps.sh docs)"
        COMMAND ${CMAKE_COMMAND} -E false
        VERBATIM)
endif()
