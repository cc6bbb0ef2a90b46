# Joins the page's modules (INPUTS, in order) into one script (OUTPUT), each
# headed by its file name, inside one strict function scope so that the
# modules share their names with each other and with nothing else.
file(WRITE ${OUTPUT} "// maze-page.js - the maze page's modules, joined by the build; edit them in web/.\n'use strict';\n(function () {\n")
foreach(input ${INPUTS})
    get_filename_component(name ${input} NAME)
    file(READ ${input} text)
    file(APPEND ${OUTPUT} "\n// ==== ${name}\n${text}")
endforeach()
file(APPEND ${OUTPUT} "})();\n")
