# What the API reference is made of, relative to the source folder: the
# installed headers (the version header is generated from its template), the
# site's main page and the guides. cmake/MazeDocs.cmake checks at configure
# time that the headers here are the ones the build installs.
set(MAZE_DOCS_HEADERS
    headers/apstring.h
    headers/apvector.h
    headers/apmatrix.h
    headers/console_key.h
    sprite/sprite.h)
set(MAZE_DOCS_VERSION_TEMPLATE headers/maze_version.h.in)
set(MAZE_DOCS_MAINPAGE docs/reference/mainpage.md)
set(MAZE_DOCS_PAGES
    README.md
    docs/program.md
    docs/page.md
    docs/tools.md
    docs/library.md
    docs/contributing.md
    CHANGELOG.md)
