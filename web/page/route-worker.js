// route-worker.js - the shortest route and its breadth-first search off the
// main thread: a worker (a classic script, so that it can load maze.js) that
// runs program.js's findShortestRoute on one grid and hands the result back.
// On a 4096 by 4096 maze the search is most of a second of work, which the
// walk and the page's controls would otherwise wait behind.
//
// Usage (program.js does this; one worker a search, ended after it):
//     const worker = new Worker('route-worker.js');
//     worker.postMessage({ rows, cols, codes, search, compiled, data });   // compiled: the WebAssembly.Module
//     worker.onmessage = ({ data }) => data.route || data.error;
/* global importScripts */
'use strict';

importScripts('maze.js');

self.onmessage = async (event) => {
    const { rows, cols, codes, search, compiled, data } = event.data;
    try {
        const program = await import('./program.js');
        program.useRuntimeFiles(compiled, data);
        const route = await program.findShortestRouteInThisThread(rows, cols, codes, search);
        self.postMessage({ route }, [route.cells.buffer, route.reached.buffer, route.queuedAtTake.buffer]);
    } catch (error) {
        self.postMessage({ error: String(error && error.message ? error.message : error) });
    }
};
