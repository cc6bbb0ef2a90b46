// predict-worker.js - the page's prediction off the main thread: a worker
// (a classic script, so that it can load maze.js) that runs the program's
// loader and walk and maze-check's report on one maze, as program.js's
// predictMaze does in the page, and hands the result back. On a 4096 by
// 4096 maze that is seconds of work, which the page's controls would
// otherwise wait behind.
//
// Usage (program.js does this; one worker a prediction, ended after it):
//     const worker = new Worker('predict-worker.js');
//     worker.postMessage({ bytes, name, compiled, data });   // compiled: the WebAssembly.Module
//     worker.onmessage = ({ data }) => data.prediction || data.error;
/* global importScripts */
'use strict';

importScripts('maze.js');

self.onmessage = async (event) => {
    const { bytes, name, compiled, data } = event.data;
    try {
        const program = await import('./program.js');
        program.useRuntimeFiles(compiled, data);
        const prediction = await program.predictInThisThread(bytes, name);
        const transfer = prediction.loaded ? [prediction.loaded.codes.buffer] : [];
        self.postMessage({ prediction }, transfer);
    } catch (error) {
        self.postMessage({ error: String(error && error.message ? error.message : error) });
    }
};
