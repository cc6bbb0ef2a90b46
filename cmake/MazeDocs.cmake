# The docs target: Doxygen over the installed headers (the layers' public
# headers and the generated version header) with the settings of the
# top-level Doxyfile, into <build>/docs/html. Any Doxygen warning fails it,
# an undocumented public declaration included.
find_program(MAZE_DOXYGEN doxygen)

set(MAZE_DOCS_DIR ${PROJECT_BINARY_DIR}/docs)
set(MAZE_DOCS_INPUT "")
foreach(header IN LISTS MAZE_CONTAINERS_HEADERS MAZE_SPRITE_HEADERS)
    string(APPEND MAZE_DOCS_INPUT " \"${header}\"")
endforeach()
file(CONFIGURE OUTPUT ${MAZE_DOCS_DIR}/Doxyfile CONTENT [[
@INCLUDE = "@PROJECT_SOURCE_DIR@/Doxyfile"
PROJECT_NUMBER = @PROJECT_VERSION@
INPUT = @MAZE_DOCS_INPUT@
STRIP_FROM_PATH = "@PROJECT_SOURCE_DIR@" "@PROJECT_BINARY_DIR@/include"
OUTPUT_DIRECTORY = "@MAZE_DOCS_DIR@"
]] @ONLY)

if(MAZE_DOXYGEN)
    add_custom_target(docs
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${MAZE_DOCS_DIR}/html
        COMMAND ${MAZE_DOXYGEN} ${MAZE_DOCS_DIR}/Doxyfile
        COMMAND ${CMAKE_COMMAND} -E echo "API reference: ${MAZE_DOCS_DIR}/html/index.html"
        WORKING_DIRECTORY ${MAZE_DOCS_DIR}
        DEPENDS ${PROJECT_SOURCE_DIR}/Doxyfile ${MAZE_CONTAINERS_HEADERS} ${MAZE_SPRITE_HEADERS}
        VERBATIM)
else()
    add_custom_target(docs
        COMMAND ${CMAKE_COMMAND} -E echo "docs: doxygen is not installed (sh scripts/install-deps.sh test)"
        COMMAND ${CMAKE_COMMAND} -E false
        VERBATIM)
endif()
