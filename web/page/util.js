// util.js - small helpers the page's modules share: elements, bytes,
// numbers and words.

export function byId(id) {
    return document.getElementById(id);
}

export function plural(count, one, many) {
    return count + ' ' + (count === 1 ? one : many);
}

// "32.4 s", "3 min 5 s" for longer times.
export function formatSeconds(seconds) {
    if (!isFinite(seconds)) return 'forever';
    if (seconds < 120) return seconds.toFixed(1) + ' s';
    const minutes = Math.floor(seconds / 60);
    return minutes + ' min ' + Math.round(seconds - minutes * 60) + ' s';
}

const textEncoder = new TextEncoder();
const latinDecoder = new TextDecoder('latin1');

// A maze file's bytes as text, one character a byte, as the loader reads them.
export function bytesToText(bytes) {
    return latinDecoder.decode(bytes);
}

export function textToBytes(text) {
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
    return bytes;
}

// A file name the page's file system can hold: the last part of a path or
// address, without characters that would make it a path.
export function safeFileName(name) {
    const last = String(name).split(/[/\\?#]/).filter((part) => part !== '').pop() || 'maze.txt';
    const cleaned = last.replace(/[^A-Za-z0-9._ -]/g, '_').slice(0, 100);
    return cleaned === '.' || cleaned === '..' || cleaned === '' ? 'maze.txt' : cleaned;
}
