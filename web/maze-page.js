// maze-page.js - runs the maze program (maze.js, maze.wasm, maze.data) in the page.
//
// Loaded before maze.js: it prepares the Module object that Emscripten's
// runtime reads. The program draws on the canvas; its standard error stream,
// byte for byte, goes into #trace, and its exit status into #status once it
// ends. The program always reads its fixed file "maze2.txt"; the page decides
// what that file holds, in this order:
//   1. a maze file chosen with the file input or dropped on the page (kept in
//      sessionStorage for the one load that follows the choice);
//   2. ?maze=<URL>, fetched relative to the page before the program starts;
//   3. ?seed=N, a maze made by the generator compiled into the page (with
//      &rows=, &cols=, &algorithm= and &braid= as maze-gen takes them; 30 by
//      30, depth-first, no braid unless given), written just before main;
//      the "New maze" button reloads the page with a new random seed;
//   4. otherwise the maze shipped in maze.data.
'use strict';

(function () {
    // ---- Page elements ------------------------------------------------------

    const canvas = document.getElementById('canvas');
    const trace = document.getElementById('trace');
    const output = document.getElementById('output');
    const outputBox = document.getElementById('output-box');
    const status = document.getElementById('status');
    const mazeName = document.getElementById('maze-name');
    const state = document.getElementById('state');
    const message = document.getElementById('message');
    const fileInput = document.getElementById('maze-file');
    const newMaze = document.getElementById('new-maze');

    const MAZE_FILE = '/maze2.txt';
    const PENDING_KEY = 'maze-page.pending';

    // ---- Streams ------------------------------------------------------------

    // A byte stream shown in a <pre>, inside `box` (shown once bytes arrive):
    // bytes are decoded as UTF-8 and appended in batches, so a long walk does
    // not rewrite the whole text at each byte.
    function makeStreamView(element, box) {
        const text = document.createTextNode('');
        const decoder = new TextDecoder();
        let pending = [];
        element.appendChild(text);

        function flush(final) {
            if (pending.length > 0) {
                text.appendData(decoder.decode(Uint8Array.from(pending), { stream: !final }));
                pending = [];
                box.hidden = false;
                element.scrollTop = element.scrollHeight;
            } else if (final) {
                text.appendData(decoder.decode());
            }
        }

        function write(byte) {
            if (pending.length === 0) queueMicrotask(() => flush(false));
            pending.push(byte);
        }

        return { write, flush };
    }

    const errorView = makeStreamView(trace, trace);
    const outputView = makeStreamView(output, outputBox);

    function say(text) {
        message.textContent = text;
        message.hidden = text === '';
    }

    // ---- Choosing the maze ----------------------------------------------------

    function bytesToBinaryString(bytes) {
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) {
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        }
        return text;
    }

    function binaryStringToBytes(text) {
        const bytes = new Uint8Array(text.length);
        for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
        return bytes;
    }

    // A chosen file replaces the maze at the next load of the plain page.
    function useFile(file) {
        file.arrayBuffer()
            .then((buffer) => {
                const pending = { name: file.name, bytes: bytesToBinaryString(new Uint8Array(buffer)) };
                sessionStorage.setItem(PENDING_KEY, JSON.stringify(pending));
                location.href = location.pathname;
            })
            .catch((error) => say('Cannot use ' + file.name + ': ' + error.message));
    }

    function takePendingFile() {
        let pending = null;
        try {
            pending = JSON.parse(sessionStorage.getItem(PENDING_KEY));
            sessionStorage.removeItem(PENDING_KEY);
        } catch (error) {
            pending = null;
        }
        return pending !== null && typeof pending.name === 'string' && typeof pending.bytes === 'string'
            ? pending
            : null;
    }

    // A whole number from the address, or -1 (which the generator refuses)
    // for anything else.
    function numberParam(params, name, fallback) {
        const text = params.get(name);
        return text === null ? fallback : /^[0-9]{1,9}$/.test(text) ? Number(text) : -1;
    }

    // The generator's options from ?seed=N and its companions.
    function generatorOptions(params) {
        return {
            seed: params.get('seed'),
            rows: numberParam(params, 'rows', 30),
            cols: numberParam(params, 'cols', 30),
            algorithm: params.get('algorithm') || 'depth-first',
            braid: numberParam(params, 'braid', 0),
        };
    }

    // The maze for this run: { name, load } where load() gives a promise of
    // the file's bytes, { name, generate } with the generator's options, or
    // null for the shipped maze.
    function chooseMaze() {
        const pending = takePendingFile();
        const params = new URLSearchParams(location.search);
        const url = params.get('maze');
        let choice = null;
        if (pending !== null) {
            choice = { name: pending.name, load: () => Promise.resolve(binaryStringToBytes(pending.bytes)) };
        } else if (url !== null && url !== '') {
            choice = {
                name: url,
                load: () =>
                    fetch(url, { cache: 'no-store' }).then((response) => {
                        if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
                        return response.arrayBuffer().then((buffer) => new Uint8Array(buffer));
                    }),
            };
        } else if (params.get('seed') !== null) {
            const g = generatorOptions(params);
            choice = {
                name: 'generated from seed ' + g.seed + ' (' + g.rows + ' by ' + g.cols + ', ' + g.algorithm +
                    ', braid ' + g.braid + ')',
                generate: g,
            };
        }
        return choice;
    }

    // A new random seed, in the address so that the maze can be shared; the
    // size and the rest stay as the address had them.
    newMaze.addEventListener('click', () => {
        const params = new URLSearchParams(location.search);
        params.delete('maze');
        params.set('seed', String(crypto.getRandomValues(new Uint32Array(1))[0]));
        location.href = location.pathname + '?' + params.toString();
    });

    fileInput.addEventListener('change', () => {
        if (fileInput.files.length > 0) useFile(fileInput.files[0]);
    });
    document.addEventListener('dragover', (event) => event.preventDefault());
    document.addEventListener('drop', (event) => {
        event.preventDefault();
        if (event.dataTransfer.files.length > 0) useFile(event.dataTransfer.files[0]);
    });

    // ---- The program ----------------------------------------------------------

    const maze = chooseMaze();
    let mazeBytes = null;
    mazeName.textContent = maze === null ? 'the shipped maze' : maze.name;

    // The maze is fetched while the runtime starts (the run dependency holds
    // main back) and written over the shipped file once the preloaded files
    // are in place, just before main.
    function fetchMaze() {
        if (maze !== null && maze.load !== undefined) {
            Module.addRunDependency('maze-file');
            maze.load()
                .then((bytes) => {
                    mazeBytes = bytes;
                    Module.removeRunDependency('maze-file');
                })
                .catch((error) => {
                    state.textContent = 'Not started.';
                    say('Cannot load the maze ' + maze.name + ': ' + error.message);
                });
        }
    }

    // A generated maze is written here, and main, held back until then, is
    // started only when that worked.
    function writeMaze() {
        if (mazeBytes !== null) Module.FS.writeFile(MAZE_FILE, mazeBytes);
        if (maze !== null && maze.generate !== undefined) {
            const g = maze.generate;
            const problem = Module.ccall('writeGeneratedMaze', 'string',
                ['string', 'number', 'number', 'string', 'number'], [g.seed, g.rows, g.cols, g.algorithm, g.braid]);
            if (problem === '') {
                state.textContent = 'Walking.';
                Module.callMain([]);
            } else {
                state.textContent = 'Not started.';
                say('Cannot generate the maze: ' + problem + '.');
            }
        } else {
            state.textContent = 'Walking.';
        }
    }

    function showExit(code) {
        outputView.flush(true);
        errorView.flush(true);
        state.textContent = 'Ended.';
        status.textContent = String(code);
    }

    window.Module = {
        canvas: canvas,
        noInitialRun: maze !== null && maze.generate !== undefined,
        preRun: [fetchMaze],
        onRuntimeInitialized: writeMaze,
        stdout: outputView.write,
        stderr: errorView.write,
        onExit: showExit,
        onAbort: (what) => {
            state.textContent = 'Stopped.';
            say('The program stopped: ' + what);
        },
    };
})();
