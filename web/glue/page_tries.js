// page_tries.js - Emscripten library: the walk's tries, handed to the page
// (page_tries.cpp). Each try calls Module.pageTry(row, col, direction, result).
mergeInto(LibraryManager.library, {
    pageReportTry: function (row, col, direction, result) {
        Module['pageTry'](row, col, direction, result);
    },
});
