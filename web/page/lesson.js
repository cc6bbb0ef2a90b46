// lesson.js - a lesson link: the address of the maze walked now with the
// step to open at, the speed, the explanations shown and whether the
// prediction is open, so that a teacher can send "open this maze at step 46
// with the stack shown".
//
// Usage:
//     const query = lessonQuery(location.search, { step: 46, speed: '1', narration: true, stack: true,
//         route: false, compare: false, reveal: false });   // '?maze=...&step=46&speed=1&...'
//     readLesson(new URLSearchParams(location.search));     // the same fields back, null where absent
//
// The maze itself stays where the address had it (?maze=, ?seed= and the
// generator's options, or a shared maze's fragment, which the page
// adds for a maze from a file or the editor). No DOM.

// The address's parameters that choose the maze, kept as they are.
const MAZE_PARAMS = ['maze', 'seed', 'rows', 'cols', 'algorithm', 'braid'];
const TOGGLES = ['narration', 'stack', 'route', 'compare', 'reveal'];

export function lessonQuery(search, lesson, keepMaze = true) {
    const from = new URLSearchParams(search);
    const params = new URLSearchParams();
    if (keepMaze) {
        for (const name of MAZE_PARAMS) if (from.get(name) !== null) params.set(name, from.get(name));
    }
    params.set('step', String(lesson.step));
    params.set('speed', lesson.speed);
    for (const name of TOGGLES) params.set(name, lesson[name] ? '1' : '0');
    return '?' + params.toString();
}

export function readLesson(params) {
    const lesson = { step: null, speed: params.get('speed') };
    const step = params.get('step');
    if (step !== null && /^[0-9]{1,9}$/.test(step)) lesson.step = Number(step);
    for (const name of TOGGLES) lesson[name] = params.get(name) === null ? null : params.get(name) !== '0';
    return lesson;
}
