// program.js - instances of the maze program (maze.js's factory): one
// fresh instance for every run, every prediction and every generated maze,
// all sharing one compiled module and one copy of the preloaded files.
//
// Usage:
//     const run = await startProgramRun(bytes, {
//         canvas, stdout(byte), stderr(byte), onExit(status),
//         pageDelay(milliseconds, isStart) -> Promise, pageStep(row, col, arrival, code, number, depth, loopOn),
//         pageTry(row, col, direction, result) });
//     const prediction = await predictMaze(bytes, name);   // { report, status, seconds, pauses, probe }
//     const made = await generateMazeBytes(options);       // { bytes } or { problem }
//
// Limits: an instance is never stopped from outside; a run that is given up
// is left waiting on a pause that never ends, and its callbacks are ignored
// by the caller (see the controller's run tokens).

import { safeFileName } from './util.js';

// Emscripten's SDL adds an unload listener, which keeps the page out of the
// back-forward cache; pagehide does the same work there and keeps it in.
// Called once, before the first instance is made.
export function routeUnloadToPagehide() {
    const add = window.addEventListener.bind(window);
    window.addEventListener = function (type, listener, options) {
        return add(type === 'unload' ? 'pagehide' : type, listener, options);
    };
}

export const MAZE_FILE = '/maze2.txt';
let runtimeFiles = null;

// The compiled program and the preloaded files, fetched once.
function loadRuntimeFiles() {
    if (runtimeFiles === null) {
        const wasm = fetch('maze.wasm').then((response) => {
            if (!response.ok) throw new Error('maze.wasm: ' + response.status);
            return WebAssembly.compileStreaming !== undefined && response.headers.get('Content-Type') === 'application/wasm'
                ? WebAssembly.compileStreaming(response)
                : response.arrayBuffer().then((buffer) => WebAssembly.compile(buffer));
        });
        const data = fetch('maze.data').then((response) => {
            if (!response.ok) throw new Error('maze.data: ' + response.status);
            return response.arrayBuffer();
        });
        runtimeFiles = Promise.all([wasm, data]);
        runtimeFiles.catch(() => {
            runtimeFiles = null;
        });
    }
    return runtimeFiles;
}

function ignoreByte() {}

// A fresh instance, its runtime up and main not started.
export async function createProgram(options) {
    const [compiled, data] = await loadRuntimeFiles();
    const settings = Object.assign(
        {
            noInitialRun: true,
            doNotCaptureKeyboard: true,
            stdin: () => null,
            stdout: ignoreByte,
            stderr: ignoreByte,
            instantiateWasm(imports, done) {
                WebAssembly.instantiate(compiled, imports).then((instance) => done(instance, compiled));
                return {};
            },
            getPreloadedPackage: () => data.slice(0),
            locateFile: (file) => file,
        },
        options
    );
    // maze.js, a classic script loaded before the page's modules, defines the factory.
    return globalThis.createMazeProgram(settings);
}

// Starts the program on the maze `bytes` in a fresh instance drawing on
// hooks.canvas. Resolves once main has started.
export async function startProgramRun(bytes, hooks) {
    const program = await createProgram({
        canvas: hooks.canvas,
        stdout: hooks.stdout,
        stderr: hooks.stderr,
        onExit: hooks.onExit,
        onAbort: hooks.onAbort,
        pageDelay: hooks.pageDelay,
        pageStep: hooks.pageStep,
        pageLoopRule: hooks.pageLoopRule,
        pageTry: hooks.pageTry || ignoreByte,
        pagePictureHeld: hooks.pictureHeld || (() => false),
    });
    program.FS.writeFile(MAZE_FILE, bytes);
    program.ccall('pageWatchWalk', null, [], []);
    program.ccall('pageWatchTries', null, [], []);
    program.callMain([]);
    return program;
}

// What maze-check would say about the maze `bytes` named `name`: the
// program's loader and walk in an instance of their own (see
// page_predict.cpp), and maze-check's report from what they did.
export async function predictMaze(bytes, name) {
    const fileName = safeFileName(name);
    const streams = { load: '', walk: '', out: '' };
    let phase = 'load';
    let loaded = null;
    let walked = null;
    let exitStatus = null;
    const decoder = (key) => (byte) => {
        if (byte !== null) streams[key === 'err' ? phase : key] += String.fromCharCode(byte);
    };
    const probe = await createProgram({
        stdout: decoder('out'),
        stderr: decoder('err'),
        onExit: (status) => {
            exitStatus = status;
        },
        pageProbe: {
            phase: (name) => {
                phase = name;
            },
            loaded: (record) => {
                loaded = record;
            },
            walked: (record) => {
                walked = record;
            },
        },
    });
    probe.FS.mkdir('/check');
    probe.FS.chdir('/check');
    probe.FS.writeFile(fileName, bytes);
    try {
        probe.ccall('pageProbe', null, ['string'], [fileName]);
    } catch (error) {
        if (exitStatus === null) throw error;
    }
    // After an exit the instance is over: a fresh one formats the report,
    // with the file beside it, as the report reads it again.
    const reporter = exitStatus === null ? probe : await createProgram({});
    if (reporter !== probe) {
        reporter.FS.mkdir('/check');
        reporter.FS.chdir('/check');
        reporter.FS.writeFile(fileName, bytes);
    }
    const l = loaded || { rows: 0, cols: 0, counts: [0, 0, 0, 0, 0], entryCode: -1, lastRowOf: [-1, -1, -1, -1] };
    const w = walked || { end: 1, steps: 0, loopRuleStep: -1, lastRow: 0, lastCol: 0, noMemory: '' };
    const text = reporter.ccall(
        'pageReport',
        'string',
        ['string', 'number', 'number', 'number', 'number', 'number', 'number', 'number', 'number', 'number',
            'number', 'number', 'number', 'number', 'number', 'number', 'number', 'number', 'number', 'number',
            'number', 'string', 'string', 'string', 'string', 'array'],
        [fileName, loaded ? 1 : 0, l.rows, l.cols].concat(l.counts, [l.entryCode], l.lastRowOf,
            [walked ? 1 : 0, w.end, w.steps, w.loopRuleStep, w.lastRow, w.lastCol, exitStatus || 0,
                streams.out, streams.load, streams.walk, w.noMemory, loaded ? loaded.codes : new Int8Array(0)])
    );
    const lines = text.split('\n');
    const summary = lines.find((line) => line.startsWith('summary: ')).split(' ');
    return {
        name: fileName,
        report: lines.filter((line) => !line.startsWith('summary: ')).join('\n'),
        status: Number(summary[1]),
        seconds: Number(summary[2]),
        pauses: Number(summary[3]),
        loaded: loaded,
        walked: walked,
        exitStatus: exitStatus,
        loaderText: streams.out + streams.load,
        walkText: streams.walk,
    };
}

// A maze made by the generator compiled into the page, as maze-gen makes it.
export async function generateMazeBytes(options) {
    const program = await createProgram({});
    const problem = program.ccall('writeGeneratedMaze', 'string',
        ['string', 'number', 'number', 'string', 'number'],
        [options.seed, options.rows, options.cols, options.algorithm, options.braid]);
    return problem === '' ? { bytes: program.FS.readFile(MAZE_FILE) } : { problem: problem };
}

// maze-check's shortest route and its breadth-first search on the grid
// (`codes`: rows * cols, -1 unset), in an instance of its own (page_route.cpp):
// { length (-1 none, -2 no memory), endRow, endCol, visited, cells (the
// route's, row * cols + column), reached (every cell in the order it joined
// the search's queue), queuedAtTake (per cell taken, how many had joined
// before it was taken) }.
export async function findShortestRoute(rows, cols, codes) {
    const reached = [];
    const queuedAtTake = [];
    const cells = [];
    let done = null;
    const program = await createProgram({
        pageRoute: {
            reached: (cell) => reached.push(cell),
            taken: () => queuedAtTake.push(reached.length),
            onRoute: (cell) => cells.push(cell),
            done: (length, endRow, endCol, visited) => {
                done = { length, endRow, endCol, visited };
            },
        },
    });
    program.ccall('pageShortestRoute', null, ['number', 'number', 'array'], [rows, cols, codes]);
    return Object.assign(done, { cells: Uint32Array.from(cells), reached: Uint32Array.from(reached),
        queuedAtTake: Uint32Array.from(queuedAtTake) });
}
