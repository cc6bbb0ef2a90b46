// main.js - the page put together: the panel, the view, the editor and the
// controller, and the maze the address names run.
//
// Usage (start.js, the page's one module script, does this):
//     import { startPage } from './main.js';
//     startPage();
//
// The address: a shared maze in the fragment (#grid=... or #maze=...); else ?maze=<URL>,
// fetched relative to the page; else ?seed=N, a maze made by the generator
// compiled into the page (with &rows=, &cols=, &algorithm= and &braid= as
// maze-gen takes them; 30 by 30, depth-first, no braid unless given); else
// the maze shipped with the page. ?speed=<factor> (0.25, 0.5, 1, 2, 4, 16
// or max) starts at that speed, ?paused=1 starts paused before the first
// step. A lesson link (lesson.js) adds ?step=N, which opens paused at step
// N, ?narration=, ?stack=, ?route= and ?compare= (1 shows, 0 hides) and
// ?reveal=1, which opens the prediction.

import { byId, bytesToText } from './util.js';
import { MAZE_FILE, createProgram, generateMazeBytes, releaseProgram, routeUnloadToPagehide, wasmMemories,
    findShortestRoute, workInThisThread } from './program.js';
import { createOverview } from './view.js';
import { createOverviewControls } from './overview.js';
import { createPanel } from './panel.js';
import { sharedMazeBytes, shareLink, SHARE_LIMIT, isShareFragment } from './share.js';
import { createController } from './controller.js';
import { createTeachPanel } from './teach-panel.js';
// lesson.js comes only for a lesson link, or to make one.
const LESSON_PARAMS = ['step', 'narration', 'stack', 'route', 'compare', 'reveal'];
const NO_LESSON = { step: null, narration: null, stack: null, route: null, compare: null, reveal: null };

// Made by startPage, once the document is there.
let view = null;
let panel = null;
let controller = null;
let editor = null;        // once its module has come
let loadEditor = null;    // () => Promise of the editor
// Every way of choosing a maze takes a new number; one that had to wait
// (the address's fetch, the program's first download, a file being read)
// runs only if nothing was chosen meanwhile, so a file chosen while the
// page loads is not replaced by the address's maze.
let latestChoice = 0;
// What the page says about an address parameter it could not use, beside the run.
let addressNote = '';
// The maze the address names, once run: a lesson link for it keeps the
// address's way to it; any other maze goes into the link's fragment.
let addressBytes = null;
function choose() {
    latestChoice += 1;
    return latestChoice;
}

// The generator's numbers in the address, with the ranges it takes
// (rows by columns at most 4096 by 4096 cells in all).
export const NUMBER_PARAMS = {
    rows: { low: 2, high: 4194304, fallback: 30 },
    cols: { low: 4, high: 8388608, fallback: 30 },
    braid: { low: 0, high: 100, fallback: 0 },
};

// A whole number from the address; NaN for anything else.
export function numberParam(params, name, fallback) {
    const text = params.get(name);
    return text === null ? fallback : /^[0-9]{1,9}$/.test(text) ? Number(text) : NaN;
}

// What is wrong with the address's generator numbers, in words naming the
// parameter, or '' when each is a whole number.
export function badNumberParams(params) {
    const said = [];
    for (const [key, range] of Object.entries(NUMBER_PARAMS)) {
        if (isNaN(numberParam(params, key, range.fallback))) {
            said.push(key + ' must be a whole number from ' + range.low + ' to ' + range.high + ', not "' +
                params.get(key) + '"');
        }
    }
    return said.join('; ');
}

async function runGenerated(params, choice = choose()) {
    const g = {
        seed: params.get('seed'),
        rows: numberParam(params, 'rows', 30),
        cols: numberParam(params, 'cols', 30),
        algorithm: params.get('algorithm') || 'depth-first',
        braid: numberParam(params, 'braid', 0),
    };
    const bad = badNumberParams(params);
    if (bad !== '') {
        controller.refuse('Cannot generate the maze: ' + bad + '.', 'generated from seed ' + g.seed);
        return;
    }
    const name = 'generated from seed ' + g.seed + ' (' + g.rows + ' by ' + g.cols + ', ' + g.algorithm + ', braid ' +
        g.braid + ')';
    controller.setLoading(name);
    const made = await generateMazeBytes(g);
    if (choice !== latestChoice) return;
    if (made.problem !== undefined) controller.refuse('Cannot generate the maze: ' + made.problem + '.', name);
    else {
        addressBytes = made.bytes;
        controller.startRun(made.bytes, 'generated-' + g.seed + '.txt', name);
    }
}

async function runFromAddress() {
    const choice = choose();
    const params = new URLSearchParams(location.search);
    const url = params.get('maze');
    try {
        let shared;
        try {
            shared = await sharedMazeBytes(location.hash);
        } catch (error) {
            if (choice === latestChoice) controller.refuse(error.message, 'a shared maze');
            return;
        }
        if (choice !== latestChoice) return;
        if (shared !== null) {
            addressBytes = shared;
            controller.startRun(shared, 'shared-maze.txt', 'a shared maze');
        } else if (url !== null && url !== '') {
            controller.setLoading(url);
            const response = await fetch(url, { cache: 'no-store' });
            if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
            const bytes = new Uint8Array(await response.arrayBuffer());
            if (choice === latestChoice) {
                addressBytes = bytes;
                controller.startRun(bytes, url, url);
            }
        } else if (params.get('seed') !== null) {
            await runGenerated(params, choice);
        } else {
            controller.setLoading('the shipped maze');
            const program = await createProgram({});
            const shipped = program.FS.readFile(MAZE_FILE);
            releaseProgram(program);
            if (choice === latestChoice) {
                addressBytes = shipped;
                controller.startRun(shipped, 'maze2.txt', 'the shipped maze');
            }
        }
        // A word on the address's speed, unless the maze itself was refused.
        if (choice === latestChoice && addressNote !== '' && byId('message').hidden) panel.say(addressNote);
    } catch (error) {
        if (choice === latestChoice) controller.refuse('Cannot load the maze ' + (url || '') + ': ' + error.message);
    }
}

// A chosen or dropped file runs at once, in a fresh instance.
function runFile(file) {
    const choice = choose();
    file.arrayBuffer().then(
        (buffer) => {
            if (choice === latestChoice) controller.startRun(new Uint8Array(buffer), file.name, file.name);
        },
        (error) => panel.say('Cannot use ' + file.name + ': ' + error.message));
}

// A new random seed, in the address so that the maze can be shared; the
// size and the rest stay as the address had them.
function newRandomMaze() {
    const params = new URLSearchParams(location.search);
    params.delete('maze');
    params.set('seed', String(crypto.getRandomValues(new Uint32Array(1))[0]));
    history.replaceState(null, '', location.pathname + '?' + params.toString());
    runGenerated(params);
}

// Starts the page once its document is parsed (module scripts run then).
// The lesson link of what the page shows now, in #lesson-note.
async function makeLessonLink() {
    const current = controller.current();
    if (current === null) return;
    const lesson = {
        step: current.stepsDone, speed: byId('speed').value, narration: byId('show-narration').checked,
        stack: byId('show-stack').checked, route: byId('route').checked, compare: byId('compare').checked,
        reveal: !byId('prediction-box').hidden,
    };
    const { lessonQuery } = await import('./lesson.js');
    let link;
    if (current.bytes === addressBytes) {
        link = location.origin + location.pathname + lessonQuery(location.search, lesson) + location.hash;
    } else {
        const shared = await shareLink(bytesToText(current.bytes));
        const at = shared.indexOf('#');
        link = shared.slice(0, at) + lessonQuery('', lesson, false) + shared.slice(at);
    }
    const note = byId('lesson-note');
    note.replaceChildren();
    if (link.length > SHARE_LIMIT) {
        note.textContent = 'This maze is too large for a link (' + link.length.toLocaleString('en') +
            ' characters, where a browser opens at most ' + SHARE_LIMIT.toLocaleString('en') + '): send the file and the step.';
        return;
    }
    const anchor = document.createElement('a');
    anchor.id = 'lesson-link';
    anchor.href = link;
    anchor.textContent = 'Lesson link: this maze at step ' + lesson.step;
    note.append(anchor);
    if (navigator.clipboard !== undefined) {
        navigator.clipboard.writeText(link).then(() => note.append(' (copied)'), () => {});
    }
}

export async function startPage() {
    routeUnloadToPagehide();
    byId('canvas').addEventListener('contextmenu', (event) => event.preventDefault());
    view = createOverview(byId('overview'), byId('inset'));
    panel = createPanel({
        pause: () => controller.togglePause(),
        step: () => controller.oneStep(),
        restart: () => {
            const again = () => {
                choose();
                controller.restart();
            };
            if (editor === null) again();
            else editor.leave(again);
        },
        edit: () => loadEditor().then((loaded) => controller.edit(loaded),
            (error) => panel.say('Cannot open the editor: ' + error.message)),
        speed: () => controller.speedChanged(),
        newMaze: () => newRandomMaze(),
        file: (file) => runFile(file),
        editing: () => controller.isEditing(),
        timeline: (step) => controller.goToStep(step),
        timelineEnd: () => controller.goToEnd(),
    });
    const teach = createTeachPanel(document, { view, findRoute: findShortestRoute,
        editing: () => controller.isEditing() });
    for (const id of ['show-narration', 'show-stack', 'route', 'compare']) {
        byId(id).addEventListener('change', () => teach.toggled());
    }
    controller = createController(panel, view, teach);
    // The editor's module comes when it is first wanted (or the pointer or
    // the focus reaches Edit): a first view does without it.
    const editorHooks = {
        walk: (bytes, name, label) => {
            choose();
            controller.startRun(bytes, name, label);
        },
        closed: (runAgain) => {
            controller.editorClosed();
            if (runAgain) controller.restart();
        },
        say: (text) => panel.say(text),
        announce: (text) => panel.announce(text),
        currentGrid: () => {
            const current = controller.current();
            return current !== null && current.grid ? current.grid : null;
        },
    };
    let loading = null;
    loadEditor = () => {
        if (loading === null) {
            loading = import('./editor.js').then(({ createEditor }) => {
                editor = createEditor(view, editorHooks);
                return editor;
            });
            loading.catch(() => {
                loading = null;
            });
        }
        return loading;
    };
    for (const type of ['pointerenter', 'focus']) byId('edit').addEventListener(type, () => loadEditor().catch(() => {}));
    createOverviewControls(view, { editing: () => controller.isEditing(), twoFingers: () => {
        if (editor !== null) editor.cancelStroke();
    } });
    // A second share link opened in the same tab changes only the fragment.
    window.addEventListener('hashchange', () => {
        if (isShareFragment(location.hash)) runFromAddress();
    });
    const params = new URLSearchParams(location.search);
    if (params.get('speed') !== null && !panel.setSpeed(params.get('speed'))) {
        addressNote = 'speed must be one of 0.25, 0.5, 1, 2, 4, 16 or max, not "' + params.get('speed') + '": the walk runs at 1x.';
    }
    if (params.get('paused') === '1') controller.startPaused();
    byId('lesson').addEventListener('click', () => makeLessonLink());
    // work(): what the page's own thread did that grows with the maze
    // (cells searched for routes, route cells looked at to draw them, the
    // turns runs' loaders gave the browser), all told.
    window.mazePage = { record: () => controller.record(), wasmMemories,
        work: () => ({ routeCellsSearched: workInThisThread().routeCells, routeCellsDrawn: view.routeCellsLookedAt(),
            loadTurns: workInThisThread().loadTurns }) };
    // A lesson link: the step to open at, and which explanations are shown.
    const lesson = LESSON_PARAMS.some((name) => params.has(name))
        ? (await import('./lesson.js')).readLesson(params) : NO_LESSON;
    if (lesson.step !== null) controller.openAtStep(lesson.step);
    for (const [name, id] of [['narration', 'show-narration'], ['stack', 'show-stack'], ['route', 'route'],
        ['compare', 'compare']]) {
        if (lesson[name] !== null) byId(id).checked = lesson[name];
    }
    teach.toggled();
    teach.reveal(lesson.reveal === true);
    runFromAddress();
}
