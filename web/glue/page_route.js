// page_route.js - Emscripten library: maze-check's route search, handed to
// the page (page_route.cpp) through the callbacks of Module.pageRoute.
mergeInto(LibraryManager.library, {
    pageRouteReached: function (cell) {
        Module['pageRoute'].reached(cell >>> 0);
    },
    pageRouteTaken: function (cell) {
        Module['pageRoute'].taken(cell >>> 0);
    },
    pageRouteCell: function (cell) {
        Module['pageRoute'].onRoute(cell >>> 0);
    },
    pageRouteDone: function (cells, endRow, endCol, visited) {
        Module['pageRoute'].done(cells, endRow, endCol, visited);
    },
});
