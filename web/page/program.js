// program.js - instances of the maze program (maze.js's factory): one
// fresh instance for every run, every prediction and every generated maze,
// all sharing one compiled module and one copy of the preloaded files.
//
// Usage:
//     const run = startProgramRun(bytes, {
//         canvas, stdout(byte), stderr(byte), onExit(status),
//         pageDelay(milliseconds, isStart) -> Promise (true ends the run),
//         pageStep(row, col, arrival, code, number, depth, loopOn), pageTry(row, col, direction, result) });
//     await run.started;        // main is running (rejects if the instance cannot be had)
//     run.showPicture();        // the program's latest picture on the canvas now
//     run.release();            // given up: the instance goes, its listeners with it
//     const prediction = await predictMaze(bytes, name);   // { report, status, seconds, pauses, probe }
//     const made = await generateMazeBytes(options);       // { bytes } or { problem }
//     const route = await findShortestRoute(rows, cols, codes, search);   // a large grid's in a worker
//     liveInstances();          // instances made and not yet released
//
// A run's instance is released when its program ends, or when the page
// gives it up: its pause then resolves with true and the program exits
// there (page_pace.cpp). Probes and generators are released once used.
// Large buffers go to an instance through its own heap (malloc), never
// through ccall's stack, which holds a few megabytes.

import { safeFileName, textToBytes } from './util.js';

// Emscripten's SDL adds an unload listener, which keeps the page out of the
// back-forward cache; pagehide does the same work there and keeps it in.
// Called once, before the first instance is made. It goes through
// EventTarget's own method, so that a run can note what its instance added
// (see noteListeners).
export function routeUnloadToPagehide() {
    window.addEventListener = function (type, listener, options) {
        return EventTarget.prototype.addEventListener.call(window, type === 'unload' ? 'pagehide' : type, listener,
            options);
    };
}

// Calls body() and returns every listener it added, anywhere, so that they
// can be taken off again: Emscripten's SDL puts listeners on the canvas, the
// document and the window, and they hold the instance for as long as they
// stay.
function noteListeners(body, added = []) {
    const original = EventTarget.prototype.addEventListener;
    EventTarget.prototype.addEventListener = function (type, listener, options) {
        added.push({ target: this, type, listener, options });
        return original.call(this, type, listener, options);
    };
    try {
        body();
    } finally {
        EventTarget.prototype.addEventListener = original;
    }
    return added;
}

let instanceCount = 0;
// Every instance's wasm memory, held weakly: what is still reachable, and
// how large, tells whether given-up instances really went.
let memories = [];

function noteMemory(instance) {
    for (const value of Object.values(instance.exports)) {
        if (value instanceof WebAssembly.Memory) memories.push(new WeakRef(value));
    }
}

// The wasm memories not yet collected: { count, bytes }. Memory that is
// unreachable but not yet collected counts too; force a collection first
// for a true figure.
export function wasmMemories() {
    memories = memories.filter((ref) => ref.deref() !== undefined);
    let bytes = 0;
    for (const ref of memories) bytes += ref.deref().buffer.byteLength;
    return { count: memories.length, bytes };
}

// How many program instances the page made and has not yet released,
// those of predictions and route searches in workers counted as two while
// they run.
export function liveInstances() {
    return instanceCount + 2 * workerPredictions;
}

export const MAZE_FILE = '/maze2.txt';
let runtimeFiles = null;

// In a worker: the compiled program and the files the page already has.
export function useRuntimeFiles(compiled, data) {
    runtimeFiles = Promise.resolve([compiled, data]);
}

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

// A fresh instance, its runtime up and main not started. It counts as live
// until releaseProgram(it).
export async function createProgram(options) {
    const [compiled, data] = await loadRuntimeFiles();
    instanceCount++;
    // What the runtime adds while it starts (Emscripten's Browser puts
    // pointer-lock listeners on the document when there is a canvas).
    const listeners = [];
    const settings = Object.assign(
        {
            noInitialRun: true,
            doNotCaptureKeyboard: true,
            // Only a run draws: every other instance (a worker's too, which
            // has no images to decode the tiles with) skips decoding them.
            noImageDecoding: options.canvas === undefined,
            stdin: () => null,
            stdout: ignoreByte,
            stderr: ignoreByte,
            instantiateWasm(imports, done) {
                WebAssembly.instantiate(compiled, imports).then((instance) => {
                    noteMemory(instance);
                    noteListeners(() => done(instance, compiled), listeners);
                });
                return {};
            },
            getPreloadedPackage: () => data.slice(0),
            locateFile: (file) => file,
        },
        options
    );
    try {
        // maze.js, a classic script loaded before the page's modules, defines the factory.
        let made = null;
        noteListeners(() => {
            made = globalThis.createMazeProgram(settings);
        }, listeners);
        const program = await made;
        program.pageListeners = listeners;
        return program;
    } catch (error) {
        instanceCount--;
        throw error;
    }
}

// The page is done with an instance made by createProgram: what its
// runtime added to the page goes, so that nothing holds it.
export function releaseProgram(program) {
    if (program !== null && !program.pageReleased) {
        program.pageReleased = true;
        instanceCount--;
        for (const { target, type, listener, options } of program.pageListeners || []) {
            target.removeEventListener(type, listener, options);
        }
        program.pageListeners = [];
    }
}

// `bytes` in the instance's heap for the call `use(pointer)`, then freed.
function withHeapBytes(program, bytes, use) {
    const pointer = program._malloc(Math.max(1, bytes.length));
    if (pointer === 0) throw new Error('not enough memory for ' + bytes.length + ' bytes');
    try {
        // The heap's view is taken after malloc, which may have grown it.
        program.HEAPU8.set(bytes, pointer);
        return use(pointer);
    } finally {
        program._free(pointer);
    }
}

// How many cells a run's loader reads between two turns of the browser's:
// a few milliseconds' work.
const LOAD_SLICE_CELLS = 256 * 1024;

// Starts the program on the maze `bytes` in a fresh instance drawing on
// hooks.canvas. The run's `started` resolves once main has started.
export function startProgramRun(bytes, hooks) {
    let program = null;
    let listeners = [];
    let givenUp = false;
    const release = () => {
        for (const { target, type, listener, options } of listeners) {
            target.removeEventListener(type, listener, options);
        }
        listeners = [];
        if (program !== null) {
            releaseProgram(program);
            program = null;
        }
    };
    const run = {
        started: null,
        showPicture() {
            if (program !== null && !givenUp) program._pageBlitFlush();
        },
        // The page is done with the run: its picture stays on the canvas, its
        // pending pause ends it (the page's pageDelay answers true).
        release() {
            givenUp = true;
            if (program !== null) program.pageGivenUp = true;
            release();
        },
    };
    run.started = createProgram({
        canvas: hooks.canvas,
        stdout: hooks.stdout,
        stderr: hooks.stderr,
        onExit: (status) => {
            // The program is over: the instance goes once its last call returns.
            Promise.resolve().then(release);
            hooks.onExit(status);
        },
        onAbort: (what) => {
            Promise.resolve().then(release);
            if (hooks.onAbort) hooks.onAbort(what);
        },
        pageDelay: hooks.pageDelay,
        pageStep: hooks.pageStep,
        pageLoopRule: hooks.pageLoopRule,
        pageTry: hooks.pageTry || (() => {}),
        pageYielded: () => {
            workHere.loadTurns++;
        },
    }).then(async (made) => {
        program = made;
        if (givenUp) {
            release();
            return;
        }
        program.FS.writeFile(MAZE_FILE, bytes);
        // The copy of a large maze into the file system is a task of its
        // own, and main's start another.
        if (bytes.length > LOAD_SLICE_CELLS) {
            await new Promise((resolve) => setTimeout(resolve, 0));
            if (givenUp) {
                release();
                return;
            }
        }
        program.ccall('pageWatchWalk', null, [], []);
        program.ccall('pageWatchTries', null, [], []);
        program.ccall('pageBlitDeferUpdates', null, ['number'], [1]);
        // A large maze's loader gives the browser a turn every few
        // milliseconds (page_load.cpp).
        program.ccall('pageYieldWhileLoading', null, ['number'], [LOAD_SLICE_CELLS]);
        const instance = program;
        // Everything SDL adds, it adds in main before the first pause.
        listeners = noteListeners(() => instance.callMain([]));
    });
    return run;
}

// What maze-check would say about the maze `bytes` named `name`: the
// program's loader and walk in an instance of their own (see
// page_predict.cpp), and maze-check's report from what they did. A large
// maze's is done in a worker (predict-worker.js) where the browser has
// them, so that its seconds of work hold up nothing; else here.
export async function predictMaze(bytes, name) {
    if (bytes.length > WORKER_FROM_BYTES && typeof Worker === 'function' && typeof document !== 'undefined') {
        const [compiled, data] = await loadRuntimeFiles();
        const result = await predictInWorker(bytes, name, compiled, data).catch(() => null);
        if (result !== null) return result;
    }
    return predictInThisThread(bytes, name);
}

// From this size on a prediction goes to a worker; a smaller maze (a 500 by
// 500 one takes some tens of milliseconds here) is predicted at once, before
// a worker could even start.
const WORKER_FROM_BYTES = 256 * 1024;

// Predictions and route searches under way in workers: each holds up to
// two instances there.
let workerPredictions = 0;

function predictInWorker(bytes, name, compiled, data) {
    // The maze's bytes are copied: the page keeps its own for the run.
    // The copies are handed over, not copied again.
    const copy = bytes.slice();
    const files = data.slice(0);
    return inWorker('predict-worker.js', { bytes: copy, name, compiled, data: files }, 'prediction',
        [copy.buffer, files]);
}

// One job in a worker of its own, ended after it: the answer's field `key`,
// or its error. The buffers in `transfer` go to the worker.
function inWorker(script, message, key, transfer = []) {
    return new Promise((resolve, reject) => {
        const worker = new Worker(script);
        workerPredictions++;
        const finish = () => {
            workerPredictions--;
            worker.terminate();
        };
        worker.onmessage = ({ data: answer }) => {
            finish();
            if (answer.error !== undefined) reject(new Error(answer.error));
            else resolve(answer[key]);
        };
        worker.onerror = (event) => {
            event.preventDefault();
            finish();
            reject(new Error(event.message || 'the worker failed'));
        };
        worker.postMessage(message, transfer);
    });
}

// The same, in the thread that calls it.
export async function predictInThisThread(bytes, name) {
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
        if (exitStatus === null) {
            releaseProgram(probe);
            throw error;
        }
    }
    // After an exit the instance is over: a fresh one formats the report,
    // with the file beside it, as the report reads it again.
    const reporter = exitStatus === null ? probe : await createProgram({});
    if (reporter !== probe) {
        releaseProgram(probe);
        reporter.FS.mkdir('/check');
        reporter.FS.chdir('/check');
        reporter.FS.writeFile(fileName, bytes);
    }
    const l = loaded || { rows: 0, cols: 0, counts: [0, 0, 0, 0, 0], entryCode: -1, lastRowOf: [-1, -1, -1, -1] };
    const w = walked || { end: 1, steps: 0, loopRuleStep: -1, lastRow: 0, lastCol: 0, noMemory: '' };
    // The codes (a byte a cell, up to 16.8 MB) and the streams go through the
    // heap; the streams are bytes, one character each, NUL-ended.
    const heapText = (text) => {
        const bytes = textToBytes(text + '\0');
        return (use) => withHeapBytes(reporter, bytes, use);
    };
    const codes = loaded ? loaded.codes : new Int8Array(0);
    let text;
    try {
        text = withHeapBytes(reporter, new Uint8Array(codes.buffer, codes.byteOffset, codes.length), (codesAt) =>
            heapText(streams.out)((outAt) => heapText(streams.load)((loadAt) => heapText(streams.walk)((walkAt) =>
                reporter.ccall(
                    'pageReport',
                    'string',
                    ['string', 'number', 'number', 'number', 'number', 'number', 'number', 'number', 'number',
                        'number', 'number', 'number', 'number', 'number', 'number', 'number', 'number', 'number',
                        'number', 'number', 'number', 'number', 'number', 'number', 'string', 'number'],
                    [fileName, loaded ? 1 : 0, l.rows, l.cols].concat(l.counts, [l.entryCode], l.lastRowOf,
                        [walked ? 1 : 0, w.end, w.steps, w.loopRuleStep, w.lastRow, w.lastCol, exitStatus || 0,
                            outAt, loadAt, walkAt, w.noMemory, codesAt])
                )))));
    } finally {
        releaseProgram(reporter);
    }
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
    try {
        const problem = program.ccall('writeGeneratedMaze', 'string',
            ['string', 'number', 'number', 'string', 'number'],
            [options.seed, options.rows, options.cols, options.algorithm, options.braid]);
        return problem === '' ? { bytes: program.FS.readFile(MAZE_FILE) } : { problem: problem };
    } finally {
        releaseProgram(program);
    }
}

// maze-check's shortest route and its breadth-first search on the grid
// (`codes`: rows * cols, -1 unset), in an instance of its own (page_route.cpp):
// { length (-1 none, -2 no memory), endRow, endCol, visited, cells (the
// route's, row * cols + column) }, and with `search` the search step by
// step: reached (every cell in the order it joined the search's queue) and
// queuedAtTake (per cell taken, how many had joined before it was taken),
// 8 bytes a cell.
export async function findShortestRoute(rows, cols, codes, search = false) {
    if (rows * cols > ROUTE_WORKER_FROM_CELLS && typeof Worker === 'function' && typeof document !== 'undefined') {
        const [compiled, data] = await loadRuntimeFiles();
        const copy = codes.slice();
        const files = data.slice(0);
        const result = await inWorker('route-worker.js', { rows, cols, codes: copy, search, compiled, data: files },
            'route', [copy.buffer, files]).catch(() => null);
        if (result !== null) return result;
    }
    return findShortestRouteInThisThread(rows, cols, codes, search);
}

// From this many cells on a route search goes to a worker; a smaller one
// (a 500 by 500 maze takes some tens of milliseconds) is done at once.
const ROUTE_WORKER_FROM_CELLS = 256 * 1024;

// The work this thread did that a worker could have done instead: cells
// searched for routes. The page's own figures (window.mazePage.work()).
// And the turns the loaders of runs gave the browser while they read.
const workHere = { routeCells: 0, loadTurns: 0 };
export function workInThisThread() {
    return Object.assign({}, workHere);
}

// The same, in the thread that calls it.
export async function findShortestRouteInThisThread(rows, cols, codes, search = false) {
    workHere.routeCells += Math.max(0, rows * cols);
    const size = search ? rows * cols : 0;
    const reached = new Uint32Array(size);
    const queuedAtTake = new Uint32Array(size);
    let reachedCount = 0;
    let takenCount = 0;
    const cells = [];
    let done = null;
    const program = await createProgram({
        pageRoute: {
            reached: (cell) => {
                reached[reachedCount++] = cell;
            },
            taken: () => {
                queuedAtTake[takenCount++] = reachedCount;
            },
            onRoute: (cell) => cells.push(cell),
            done: (length, endRow, endCol, visited) => {
                done = { length, endRow, endCol, visited };
            },
        },
    });
    try {
        withHeapBytes(program, new Uint8Array(codes.buffer, codes.byteOffset, codes.length), (pointer) =>
            program.ccall('pageShortestRoute', null, ['number', 'number', 'number', 'number'],
                [rows, cols, pointer, search ? 1 : 0]));
    } finally {
        releaseProgram(program);
    }
    return Object.assign(done, { cells: Uint32Array.from(cells), reached: reached.subarray(0, reachedCount),
        queuedAtTake: queuedAtTake.subarray(0, takenCount), searched: search });
}
