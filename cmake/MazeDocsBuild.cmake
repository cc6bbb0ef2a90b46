# Builds the API reference with Doxygen alone: no compiler, no SDL, no
# configured build. `make docs` runs it, and so does the docs target of a
# configured build.
#
#   cmake -DMAZE_SOURCE_DIR=<source> -DMAZE_DOCS_DIR=<output> [-DMAZE_DOXYGEN=doxygen] \
#         -P cmake/MazeDocsBuild.cmake
#
# Writes <output>/html/index.html and the rest of the site. Doxygen runs with
# the settings of the top-level Doxyfile, which make any warning fail it.
cmake_minimum_required(VERSION 3.21)
foreach(variable MAZE_SOURCE_DIR MAZE_DOCS_DIR)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "docs: ${variable} is not set (see the head of cmake/MazeDocsBuild.cmake)")
    endif()
endforeach()
if(NOT MAZE_DOXYGEN)
    find_program(MAZE_DOXYGEN doxygen)
endif()
if(NOT MAZE_DOXYGEN)
    message(FATAL_ERROR "docs: doxygen is not installed (sh scripts/install-deps.sh docs)")
endif()
include(${MAZE_SOURCE_DIR}/cmake/MazeDocsInputs.cmake)

# The version, from the project() call, as the build itself has it.
file(READ ${MAZE_SOURCE_DIR}/CMakeLists.txt project_text)
if(NOT project_text MATCHES "project\\(maze[ \t\r\n]+VERSION[ \t\r\n]+([0-9]+)\\.([0-9]+)\\.([0-9]+)")
    message(FATAL_ERROR "docs: no version in the project() call of ${MAZE_SOURCE_DIR}/CMakeLists.txt")
endif()
set(PROJECT_VERSION_MAJOR ${CMAKE_MATCH_1})
set(PROJECT_VERSION_MINOR ${CMAKE_MATCH_2})
set(PROJECT_VERSION_PATCH ${CMAKE_MATCH_3})
set(PROJECT_VERSION ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3})
configure_file(${MAZE_SOURCE_DIR}/${MAZE_DOCS_VERSION_TEMPLATE} ${MAZE_DOCS_DIR}/include/maze_version.h @ONLY)

set(input "")
foreach(file IN LISTS MAZE_DOCS_HEADERS MAZE_DOCS_PAGES)
    string(APPEND input " \"${MAZE_SOURCE_DIR}/${file}\"")
endforeach()
string(APPEND input " \"${MAZE_DOCS_DIR}/include/maze_version.h\" \"${MAZE_SOURCE_DIR}/${MAZE_DOCS_MAINPAGE}\"")
# Doxygen runs the filter through the shell with the file's name appended.
set(filter "awk -f '${MAZE_SOURCE_DIR}/scripts/docs-markdown.awk'")
file(CONFIGURE OUTPUT ${MAZE_DOCS_DIR}/Doxyfile CONTENT [[
@INCLUDE = "@MAZE_SOURCE_DIR@/Doxyfile"
PROJECT_NUMBER = @PROJECT_VERSION@
INPUT = @input@
USE_MDFILE_AS_MAINPAGE = "@MAZE_SOURCE_DIR@/@MAZE_DOCS_MAINPAGE@"
FILTER_PATTERNS = "*.md=@filter@"
IMAGE_PATH = "@MAZE_SOURCE_DIR@/assets"
STRIP_FROM_PATH = "@MAZE_SOURCE_DIR@" "@MAZE_DOCS_DIR@/include"
OUTPUT_DIRECTORY = "@MAZE_DOCS_DIR@"
]] @ONLY)

file(REMOVE_RECURSE ${MAZE_DOCS_DIR}/html)
execute_process(COMMAND ${MAZE_DOXYGEN} ${MAZE_DOCS_DIR}/Doxyfile
    WORKING_DIRECTORY ${MAZE_DOCS_DIR}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "docs: doxygen failed (status ${status}); every warning above is an error")
endif()
message(STATUS "API reference: ${MAZE_DOCS_DIR}/html/index.html")
