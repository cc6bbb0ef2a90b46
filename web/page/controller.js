// controller.js - the page's state machine: it starts a fresh program
// instance for every run, paces the program's pauses, keeps the walk's own
// record of steps and tells the panel and the view what to show.
//
// States and moves (the state is in document.body.dataset.state too):
//
//   loading   the maze is being read, fetched or generated and the program
//             instance started
//               -> waiting    main has reached its 2 s start pause
//               -> paused     the same, when the page starts paused (?paused=1)
//               -> finished   the maze could not be had (the reason is said)
//   waiting   the start pause runs ("Waiting 2 s before the first step")
//               -> walking    the start pause is over
//               -> paused     Pause
//   walking   a step every 150 ms / speed
//               -> paused     Pause
//               -> finished   the program ended
//   paused    the walk is held between two steps ("Paused at step N")
//               -> waiting | walking   Resume (waiting while still in the start pause)
//               -> paused     One step: exactly one more step, then held again
//               -> finished   the program ended (during that one step)
//   finished  the verdict is shown
//   editing   the editor paints on the whole-maze view; no program runs
//               -> loading    Walk this maze, or Close the editor (the maze before)
//
//   From every state but editing: Run again, New maze, a chosen or dropped
//   file -> loading (the old instance is given up); Edit -> editing.
//
// Pacing: the program's every pause calls pageDelay (glue/page_pace.cpp). It
// lasts the program's milliseconds divided by the speed ("max": no pause,
// with a turn for the browser once a frame), and while paused it holds until
// Resume or One step. One step lets the step whose picture is shown finish
// (its trace line "pos x:..") and holds the next.

import { byId, plural, formatSeconds } from './util.js';
import { predictMaze, startProgramRun } from './program.js';
import { createWalkRecord } from './walk-record.js';

let yieldChannel = null;
const yieldWaiters = [];

function yieldToBrowser() {
    if (yieldChannel === null) {
        yieldChannel = new MessageChannel();
        yieldChannel.port1.onmessage = () => yieldWaiters.shift()();
    }
    return new Promise((resolve) => {
        yieldWaiters.push(resolve);
        yieldChannel.port2.postMessage(null);
    });
}

const STATE_WORDS = {
    loading: () => 'Loading.',
    waiting: () => 'Waiting 2 s before the first step',
    walking: () => 'Walking',
};

export function createController(panel, view, teach) {
    let state = 'loading';
    let run = null;           // the current run; callbacks of any other are ignored
    let paused = false;
    let grants = 0;           // steps One step has released and the walk not yet taken
    let wake = null;          // resolves the pause that waits on a change
    let lastYield = 0;
    let refreshQueued = false;
    let clock = 0;
    let editing = null;       // the editor, once it is attached
    let lastRun = null;       // the run given up for the editor, for Run again and Close
    let openAt = -1;          // ?step=N: the next run holds at step N
    // What the timeline knows of the maze walked now: the furthest step any
    // of its runs has shown, and its steps once a run has ended (-1 before).
    let known = { bytes: null, furthest: 0, endSteps: -1 };
    const never = new Promise(() => {});

    function setState(next) {
        state = next;
        document.body.dataset.state = next;
        refresh();
    }

    function words() {
        if (state === 'paused') return 'Paused at step ' + (run ? run.stepsDone : 0);
        if (state === 'finished') return run && run.verdict ? run.verdict : 'Not started.';
        if (state === 'editing') return 'Editing';
        return STATE_WORDS[state]();
    }

    // How the walk ended, for the narration and the stack; null while it goes on.
    function endOf(owner) {
        if (owner.exitStatus === null) return null;
        const size = view.size();
        const first = owner.walk.stepCount > 0 ? owner.walk.step(0) : null;
        const entryOutside = first !== null && owner.walk.stepCount === 1 &&
            (first.row >= size.rows || first.col >= size.cols);
        return { reachedFinish: owner.exitStatus === 0 && owner.lastCode === 3, status: owner.exitStatus,
            steps: owner.stepsDone, entryOutside, rows: size.rows, cols: size.cols };
    }

    function refresh() {
        refreshQueued = false;
        panel.showState(words());
        panel.showPaused(paused);
        if (run !== null) {
            panel.showStep(run.stepsDone, run.lastCell);
            panel.showElapsed(((run.endTime || performance.now()) - run.startTime) / 1000);
            if (run.bytes === known.bytes) known.furthest = Math.max(known.furthest, run.stepsDone);
            panel.showTimeline(run.stepsDone, known.endSteps >= 0 ? known.endSteps : known.furthest);
            if (teach && state !== 'loading' && !run.racing) {
                teach.show(run.walk, run.stepsDone, endOf(run), { speed: speedFactor(), paused });
            }
        }
    }

    function queueRefresh() {
        if (!refreshQueued) {
            refreshQueued = true;
            requestAnimationFrame(refresh);
        }
    }

    function notify() {
        if (wake !== null) {
            const resolve = wake;
            wake = null;
            resolve();
        }
    }

    function waitForChange(milliseconds) {
        return new Promise((resolve) => {
            wake = resolve;
            if (milliseconds !== undefined) setTimeout(resolve, milliseconds);
        });
    }

    function speedFactor() {
        const value = panel.speed();
        return value === 'max' ? Infinity : Number(value);
    }

    // ---- The program's callbacks ------------------------------------------

    // The program's picture while the timeline races: held in the screen's
    // copy (page_blit.h) until the step the race stops at is drawn, so that
    // the steps on the way cost no canvas upload. Only where the race is
    // known to stop before the walk ends (the prediction says when).
    function holdPicture(owner, held) {
        owner.pictureHeld = held;
    }

    function mayHoldPicture(owner) {
        return owner.racing && Number.isFinite(owner.holdAt) && owner.predictedSteps > 0 &&
            owner.holdAt < owner.predictedSteps - 1;
    }

    // The timeline's hold: a racing run stops at the pause of its step.
    function holdIfThere(owner) {
        if (owner.racing && owner.stepsDone === owner.holdAt) {
            owner.racing = false;
            owner.holdAt = -1;
            paused = true;
            setState('paused');
        }
    }

    async function pageDelay(owner, milliseconds, isStart) {
        if (owner !== run) return never;
        if (isStart) {
            owner.inStart = true;
            if (mayHoldPicture(owner)) holdPicture(owner, true);
            setState(paused ? 'paused' : owner.racing ? 'walking' : 'waiting');
        } else {
            holdIfThere(owner);
        }
        let remaining = milliseconds;
        let last = performance.now();
        for (;;) {
            if (owner !== run) return never;
            if (paused) {
                if (grants > 0) {
                    if (!isStart) grants--;
                    break;
                }
                refresh();
                await waitForChange();
                last = performance.now();
                continue;
            }
            const speed = owner.racing ? Infinity : speedFactor();
            if (speed === Infinity || remaining <= 0) break;
            await waitForChange(Math.min(remaining / speed, 100));
            const now = performance.now();
            remaining -= (now - last) * speed;
            last = now;
        }
        if ((owner.racing || speedFactor() === Infinity) && performance.now() - lastYield > 16) {
            // As fast as it draws: the browser gets its turn once a frame
            // (a message, which no timer clamping delays).
            await yieldToBrowser();
            lastYield = performance.now();
            if (owner !== run) return never;
        }
        // The step the race stops at is drawn on the canvas again.
        if (owner.pictureHeld && owner.stepsDone + (isStart ? 0 : 1) >= owner.holdAt) holdPicture(owner, false);
        if (isStart) {
            owner.inStart = false;
            if (!paused) setState('walking');
        } else {
            owner.stepsDone++;
            queueRefresh();
        }
        return undefined;
    }

    function pageStep(owner, row, col, arrival, code, number, depth, loopRuleOn) {
        if (owner !== run) return;
        owner.steps.push([row, col, arrival, depth, loopRuleOn ? 1 : 0]);
        owner.walk.addStep(row, col, arrival, depth, loopRuleOn);
        owner.lastCell = { row, col };
        owner.lastCode = code;
        view.step(row, col, depth);
    }

    function pageTry(owner, row, col, direction, result) {
        if (owner !== run) return;
        owner.walk.addTry(row, col, direction, result);
    }

    function pageLoopRule(owner, row, col, number) {
        if (owner !== run) return;
        owner.loopStep = number;
        owner.loopCell = { row, col };
        view.markLoopRule(row, col);
    }

    function onExit(owner, status) {
        if (owner !== run) return;
        panel.trace.flush(true);
        panel.output.flush(true);
        owner.endTime = performance.now();
        owner.exitStatus = status;
        owner.racing = false;
        if (owner.bytes === known.bytes) known.endSteps = owner.stepsDone;
        panel.showStatus(String(status));
        const reached = status === 0 && owner.lastCode === 3;
        view.endWalk(reached);
        if (teach) {
            teach.ended({ row: owner.lastCell ? owner.lastCell.row : 0, col: owner.lastCell ? owner.lastCell.col : 0,
                steps: owner.stepsDone, reachedFinish: reached });
        }
        clearInterval(clock);
        const end = (reason) => {
            if (owner !== run) return;
            if (reached) {
                owner.verdict = 'Reached the finish at row ' + owner.lastCell.row + ', column ' + owner.lastCell.col +
                    ' after ' + plural(owner.stepsDone, 'step', 'steps');
            } else if (status === 0) {
                owner.verdict = 'Tried every way without reaching a finish: ' + plural(owner.stepsDone, 'step', 'steps');
            } else {
                owner.verdict = 'This file cannot be used: ' + reason;
            }
            panel.showVerdict(owner.verdict);
            setState('finished');
        };
        if (status === 0) end('');
        else owner.prediction.then((p) => end(unusableReason(owner, p)), () => end(lastErrorLine(owner)));
    }

    function lastErrorLine(owner) {
        const lines = byId('trace').textContent.split('\n').filter((line) => line !== '' && line !== 'Drawing Maze');
        return owner.name + ': the program ended with "' + (lines.pop() || 'exit status ' + owner.exitStatus) + '"';
    }

    // Why the file cannot be used, in words, from what the page's maze-check
    // saw the loader and the walk do (they name the user's file).
    function unusableReason(owner, p) {
        const said = p.loaderText.split('\n').filter((line) => line.trim() !== '');
        const loadEnd = p.walkText.split('\n').concat(p.loaderText.split('\n')).filter((l) => l !== '').pop() || '';
        if (!p.loaded && /^Illegal (vector|matrix) index/.test(loadEnd)) {
            return p.name + ': a row has a character past its last column, and the program stops while reading ' +
                'it ("' + loadEnd + '")';
        }
        if (said.length > 0) return said.join(' ');
        if (p.loaded && (p.loaded.rows <= 0 || p.loaded.cols <= 3)) {
            return p.name + ': the entry cell, row 0, column 3, lies outside its grid of ' +
                plural(p.loaded.rows, 'row', 'rows') + ' and ' + plural(p.loaded.cols, 'column', 'columns');
        }
        if (p.walked && p.walked.end === 4) return p.name + ': not enough memory for the walk (' + p.walked.noMemory + ')';
        return lastErrorLine(owner);
    }

    // ---- The prediction ---------------------------------------------------

    function describePrediction(p) {
        const sentences = [];
        if (p.status === 2) {
            sentences.push('This file cannot be used: ' + unusableReason(run, p) + '.');
        } else if (!p.walked) {
            sentences.push('The walk will end at its first step: the entry cell, row 0, column 3, lies outside the grid.');
        } else if (p.walked.end === 0) {
            sentences.push('The walk will reach the finish at row ' + p.walked.lastRow + ', column ' + p.walked.lastCol +
                ' after ' + plural(p.walked.steps, 'step', 'steps') + '.');
        } else {
            sentences.push('The walk will try every way without reaching a finish: ' +
                plural(p.walked.steps, 'step', 'steps') + '.');
        }
        const speed = speedFactor();
        const other = Math.max(0, p.seconds - p.pauses);
        const seconds = other + (speed === Infinity ? 0 : p.pauses / speed);
        const label = panel.speed() === 'max' ? 'as fast as it draws' : panel.speed() + 'x';
        sentences.push('It takes about ' + formatSeconds(seconds) + ' at ' + label +
            (label === '1x' ? '' : ' (' + formatSeconds(p.seconds) + ' at 1x)') + '.');
        if (p.walked) {
            sentences.push(p.walked.loopRuleStep < 0
                ? 'The loop rule is not needed: the walk ends by itself.'
                : 'The loop rule is needed: it switches on at step ' + (p.walked.loopRuleStep + 1) + '.');
        }
        return sentences;
    }

    function showPrediction() {
        const owner = run;
        if (owner === null) return;
        owner.prediction.then((p) => {
            if (owner === run) panel.showPrediction(describePrediction(p), p.report);
        }, (error) => {
            if (owner === run) panel.showPrediction(['No prediction: ' + error.message + '.'], '');
        });
    }

    // ---- Runs ---------------------------------------------------------------

    function giveUpRun() {
        run = null;
        clearInterval(clock);
        grants = 0;
        notify();
    }

    function clearReadouts() {
        panel.trace.clear();
        panel.output.clear();
        byId('output-box').hidden = true;
        panel.showStatus('');
        panel.showVerdict('');
        panel.say('');
        panel.showStep(0, null);
        panel.showElapsed(0);
    }

    // Runs the program on `bytes` (a maze file named `name`) in a fresh instance.
    // options.holdAt: race at full speed to that step and hold there (the
    // timeline); options.prediction: the same maze's, kept.
    function startRun(bytes, name, label, options = {}) {
        giveUpRun();
        if (editing !== null) editing.close();
        clearReadouts();
        if (teach) teach.reset();
        panel.showName(label || name);
        if (known.bytes !== bytes) known = { bytes, furthest: 0, endSteps: -1 };
        let holdAt = options.holdAt !== undefined ? options.holdAt : -1;
        if (openAt >= 0) {
            holdAt = openAt;
            openAt = -1;
        }
        const owner = {
            bytes, name, label: label || name, walk: createWalkRecord(), holdAt, racing: holdAt >= 0, pictureHeld: false,
            predictedSteps: 0,
            grid: null, steps: [], stepsDone: 0, lastCell: null, lastCode: -1, loopStep: -1, loopCell: null,
            inStart: false, startTime: performance.now(), endTime: 0, exitStatus: null, verdict: '',
        };
        run = owner;
        if (owner.racing) paused = false;
        setState('loading');
        if (options.prediction === undefined) panel.showPrediction(['Working it out.'], '');
        owner.prediction = options.prediction || predictMaze(bytes, name);
        owner.prediction.then((p) => {
            if (owner !== run) return;
            owner.grid = p.loaded;
            owner.predictedSteps = p.walked ? p.walked.steps : 0;
            if (p.loaded) view.setMaze(p.loaded.rows, p.loaded.cols, p.loaded.codes);
            else view.setMaze(0, 0, new Int8Array(0));
            if (teach) teach.setMaze(owner.bytes, p.loaded);
        }, () => {});
        if (options.prediction === undefined) showPrediction();
        startProgramRun(bytes, {
            canvas: byId('canvas'),
            stdout: (byte) => { if (owner === run) panel.output.write(byte); },
            stderr: (byte) => { if (owner === run) panel.trace.write(byte); },
            onExit: (status) => onExit(owner, status),
            onAbort: (what) => {
                if (owner === run) panel.say('The program stopped: ' + what);
            },
            pageDelay: (milliseconds, isStart) => pageDelay(owner, milliseconds, isStart),
            pageStep: (...args) => pageStep(owner, ...args),
            pageLoopRule: (...args) => pageLoopRule(owner, ...args),
            pageTry: (...args) => pageTry(owner, ...args),
            pictureHeld: () => owner.pictureHeld,
        }).catch((error) => {
            if (owner === run) {
                panel.say('Cannot start the program: ' + error.message);
                setState('finished');
            }
        });
        owner.startTime = performance.now();
        clock = setInterval(queueRefresh, 100);
    }

    // A run that never starts: the page says why.
    function refuse(text, name) {
        giveUpRun();
        clearReadouts();
        if (name !== undefined) panel.showName(name);
        panel.say(text);
        panel.showPrediction([], '');
        setState('finished');
    }

    // The timeline: the walk as it stood once `target` steps had finished.
    // Ahead of the step shown, the run goes on at full speed and holds there;
    // behind it, a fresh instance does the same from the start (the program
    // is deterministic, so its picture of that step is the one it drew).
    // Pause and One step take the walk from the timeline's race where it is.
    // A race stopped where its picture was held back: a fresh instance to
    // the same step draws it.
    function stopRacing() {
        if (run !== null && run.racing) {
            const held = run.pictureHeld;
            run.racing = false;
            run.holdAt = -1;
            holdPicture(run, false);
            if (held) startRun(run.bytes, run.name, run.label, { holdAt: run.stepsDone, prediction: run.prediction });
        }
    }

    function goToStep(target) {
        if (run === null || state === 'editing' || state === 'loading') return;
        const last = known.endSteps >= 0 ? known.endSteps : known.furthest;
        const step = Math.max(0, Math.min(Math.round(target), last));
        if (run.exitStatus === null && step >= run.stepsDone) {
            if (step === run.stepsDone && !run.racing) return;
            run.holdAt = step;
            run.racing = true;
            if (mayHoldPicture(run)) holdPicture(run, true);
            paused = false;
            if (step === run.stepsDone) holdIfThere(run);
            else if (!run.inStart) setState('walking');
            notify();
        } else if (step !== run.stepsDone || run.exitStatus === null) {
            const ending = known.endSteps >= 0 && step === known.endSteps;
            startRun(run.bytes, run.name, run.label, { holdAt: ending ? Infinity : step, prediction: run.prediction });
        }
    }

    return {
        startRun,
        refuse,
        goToStep,
        stepBack() {
            if (run !== null) goToStep(run.stepsDone - 1);
        },
        goToStart() {
            goToStep(0);
        },
        goToEnd() {
            if (run !== null && known.endSteps >= 0) goToStep(known.endSteps);
        },
        // ?step=N: the next run opens paused at step N.
        openAtStep(step) {
            openAt = step;
        },
        setLoading(name) {
            giveUpRun();
            clearReadouts();
            panel.showName(name);
            setState('loading');
        },
        startPaused() {
            paused = true;
        },
        togglePause() {
            if (state === 'editing' || state === 'finished') return;
            stopRacing();
            paused = !paused;
            if (paused) {
                if (state === 'waiting' || state === 'walking') setState('paused');
            } else if (state === 'paused') {
                setState(run !== null && run.inStart ? 'waiting' : 'walking');
            }
            refresh();
            notify();
        },
        oneStep() {
            if (state === 'editing' || state === 'finished') return;
            stopRacing();
            if (!paused) {
                paused = true;
                if (state === 'waiting' || state === 'walking') setState('paused');
                return;
            }
            grants++;
            notify();
        },
        speedChanged() {
            notify();
            showPrediction();
        },
        restart() {
            if (run !== null) startRun(run.bytes, run.name, byId('maze-name').textContent);
            else if (lastRun !== null) startRun(lastRun.bytes, lastRun.name, lastRun.label);
        },
        // Editing: the run is given up; the editor owns the view until it closes.
        edit(editor) {
            if (state === 'editing') return;
            const current = run;
            if (current !== null) {
                lastRun = { bytes: current.bytes, name: current.name, label: byId('maze-name').textContent,
                    grid: current.grid };
            }
            giveUpRun();
            editing = editor;
            setState('editing');
            panel.setEditing(true);
            editor.open();
        },
        editorClosed() {
            editing = null;
            panel.setEditing(false);
        },
        isEditing: () => state === 'editing',
        current: () => (run !== null ? run : lastRun),
        // For the page's own scripts and tests: the walk's record as the
        // program reported it.
        record() {
            const size = view.size();
            return {
                state,
                rows: size.rows,
                cols: size.cols,
                codes: Array.from(view.codes()),
                steps: run ? run.steps.slice() : [],
                // For each step, the tries made after it and before the next.
                tries: run ? run.walk.allTries() : [],
                stepsDone: run ? run.stepsDone : 0,
                exitStatus: run ? run.exitStatus : null,
                reachedFinish: run ? run.exitStatus === 0 && run.lastCode === 3 : false,
                loopStep: run ? run.loopStep : -1,
                loopCell: run ? run.loopCell : null,
            };
        },
    };
}
