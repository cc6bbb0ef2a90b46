// pace.js - how fast the walk goes in this browser and how long it will
// take: the steps a second measured while the page walks as fast as it
// draws, and durations written as a person writes them.
//
// Usage:
//     const meter = createPaceMeter();
//     meter.note(stepsDone, performance.now());   // at every step, or once a frame
//     meter.stepsPerSecond();                      // 0 until enough is seen
//     meter.reset();                               // the speed or the maze changed
//     formatDuration(9360);                        // "2 h 36 min"
//
// The pace is that of the last few seconds of walking (a window of
// PACE_WINDOW_MS), so an estimate follows the maze's own cost per step,
// which on a large maze is the picture's scan of the whole grid. Time spent
// held (paused, or between runs) is not walking: a gap longer than
// PACE_GAP_MS between two notes starts the window again.

export const PACE_WINDOW_MS = 4000;
const PACE_GAP_MS = 500;
// Less than this much walking says too little of the pace.
const PACE_MIN_MS = 300;
const PACE_MIN_STEPS = 3;

export function createPaceMeter() {
    let samples = [];   // [time, steps], oldest first, within the window
    let best = 0;       // the pace of the last full look, kept between looks

    function reset() {
        samples = [];
        best = 0;
    }

    return {
        note(steps, now) {
            const last = samples[samples.length - 1];
            if (last !== undefined && (now - last[0] > PACE_GAP_MS || steps < last[1])) samples = [];
            samples.push([now, steps]);
            while (samples.length > 2 && now - samples[1][0] >= PACE_WINDOW_MS) samples.shift();
            const first = samples[0];
            const span = now - first[0];
            if (span >= PACE_MIN_MS && steps - first[1] >= PACE_MIN_STEPS) best = ((steps - first[1]) * 1000) / span;
        },
        stepsPerSecond: () => best,
        reset,
    };
}

// "0.4 s", "42 s", "5 min 12 s", "2 h 36 min", "3 days 4 h"; "forever" for
// a time that is not finite.
export function formatDuration(seconds) {
    if (!isFinite(seconds)) return 'forever';
    const s = Math.max(0, seconds);
    if (s < 10) return s.toFixed(1) + ' s';
    if (s < 59.5) return Math.round(s) + ' s';
    const minutes = Math.round(s / 60);
    if (s < 3600 - 30) {
        const whole = Math.floor(s / 60);
        const rest = Math.round(s - whole * 60);
        return rest === 60 ? whole + 1 + ' min' : rest === 0 ? whole + ' min' : whole + ' min ' + rest + ' s';
    }
    if (minutes < 24 * 60) {
        const hours = Math.floor(minutes / 60);
        const rest = minutes - hours * 60;
        return rest === 0 ? hours + ' h' : hours + ' h ' + rest + ' min';
    }
    const hours = Math.round(s / 3600);
    const days = Math.floor(hours / 24);
    const rest = hours - days * 24;
    const dayWord = days === 1 ? ' day' : ' days';
    return rest === 0 ? days + dayWord : days + dayWord + ' ' + rest + ' h';
}

// What a speed is called in a sentence: "at full speed" for as fast as it
// draws, "at 1x", "at 0.25x".
export function speedWords(value) {
    return value === 'max' ? 'at full speed' : 'at ' + value + 'x';
}
