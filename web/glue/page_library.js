// page_library.js - Emscripten library: the functions through which the
// program, compiled for the page, talks to the page's script. Each one
// calls a callback the page put on the instance's Module:
//   pageWait          Module.pageDelay(milliseconds, isStart) -> Promise of true to end the run (page_pace.cpp)
//   pageYield         the browser's turn in the middle of a load; Module.pageYielded() after it (page_load.cpp)
//   pageReportStep    Module.pageStep(row, col, arrival, code, number, depth, loopRuleOn) (page_walk.cpp)
//   pageReportLoopRule Module.pageLoopRule(row, col, number) (page_walk.cpp)
//   pageProbePhase, pageProbeLoaded, pageProbeWalked   Module.pageProbe (page_predict.cpp)
//
// pageWait sleeps the program (ASYNCIFY) until the promise settles, and wakes
// it through callUserCallback as emscripten_sleep does, so that a main that
// returns after its last pause still ends the runtime and reports its status.
mergeInto(LibraryManager.library, {
    pageWait__deps: ['$callUserCallback'],
    pageWait__sig: 'iii',
    pageWait: function (milliseconds, isStart) {
        return Asyncify.handleSleep(function (wakeUp) {
            Module['pageDelay'](milliseconds, isStart !== 0).then(function (end) {
                callUserCallback(function () {
                    wakeUp(end === true ? 1 : 0);
                });
            });
        });
    },

    // A message to itself rather than a timer: a timer set from a timer's
    // callback waits at least 4 ms.
    pageYield__deps: ['$callUserCallback'],
    pageYield__sig: 'v',
    pageYield: function () {
        return Asyncify.handleSleep(function (wakeUp) {
            var channel = new MessageChannel();
            channel.port1.onmessage = function () {
                channel.port1.close();
                if (Module['pageYielded']) Module['pageYielded']();
                callUserCallback(function () {
                    wakeUp();
                });
            };
            channel.port2.postMessage(0);
        });
    },

    pageReportStep: function (row, col, arrival, code, number, depth, loopRuleOn) {
        Module['pageStep'](row, col, arrival, code, number, depth, loopRuleOn !== 0);
    },

    pageReportLoopRule: function (row, col, number) {
        Module['pageLoopRule'](row, col, number);
    },

    pageProbePhase: function (phase) {
        Module['pageProbe'].phase(UTF8ToString(phase));
    },

    pageProbeLoaded: function (rows, cols, start, wall, empty, finish, unset, entryCode, last0, last1, last2, last3,
        codes) {
        Module['pageProbe'].loaded({
            rows: rows,
            cols: cols,
            counts: [start, wall, empty, finish, unset],
            entryCode: entryCode,
            lastRowOf: [last0, last1, last2, last3],
            codes: HEAP8.slice(codes, codes + rows * cols),
        });
    },

    pageProbeWalked: function (end, steps, loopRuleStep, lastRow, lastCol, missingBytes, missingWhat) {
        Module['pageProbe'].walked({
            end: end,
            steps: steps,
            loopRuleStep: loopRuleStep,
            lastRow: lastRow,
            lastCol: lastCol,
            noMemory: end === 4 ? missingBytes + ' bytes for ' + UTF8ToString(missingWhat) : '',
        });
    },
});
