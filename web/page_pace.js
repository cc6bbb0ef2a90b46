// page_pace.js - Emscripten library: pageWait, the program's pause as the
// page's controller paces it (see page_pace.cpp). The program sleeps
// (ASYNCIFY) until Module.pageDelay's promise settles, and wakes through
// callUserCallback as emscripten_sleep does, so that a main that returns
// after its last pause still ends the runtime and reports its status.
mergeInto(LibraryManager.library, {
    pageWait__deps: ['$callUserCallback'],
    pageWait__sig: 'vii',
    pageWait: function (milliseconds, isStart) {
        Asyncify.handleSleep(function (wakeUp) {
            Module['pageDelay'](milliseconds, isStart !== 0).then(function () {
                callUserCallback(wakeUp);
            });
        });
    },
});
