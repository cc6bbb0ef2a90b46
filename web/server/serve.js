// serve.js - serves the maze page's folder on 127.0.0.1 only.
//
// Usage:
//     node web/server/serve.js <folder> [port]
//
// Serves the files under <folder> (GET and HEAD; "/" is index.html) on 127.0.0.1 at the port,
// 8000 when none is given; port 0 takes any free one. Once it listens it writes one line to
// standard output:
//     serving <folder> at http://127.0.0.1:<port>/
// and runs until it is stopped (Ctrl-C or SIGTERM). What it answers, and what it refuses, is
// told in serve-files.js (the server) and serve-path.js (which files are inside the folder).
//
// Two environment variables set its limits, for tests and slow machines:
//     MAZE_SERVE_TIMEOUT_MS         header, idle, keep-alive and no-progress timeout, default 5000
//                                   (a whole request may take twice as long)
//     MAZE_SERVE_MAX_CONNECTIONS    sockets open at once, default 64
//
// Limits: exit status 1, with one line on standard error, when the folder is missing, an
// argument or a limit is not a number it can use, or the port cannot be had.
'use strict';

const fs = require('fs');
const {createPageServer} = require('./serve-files');

const HOST = '127.0.0.1';
const DEFAULT_PORT = 8000;

function fail(text) {
    process.stderr.write('serve.js: ' + text + '\n');
    process.exit(1);
}

// A whole number from `low` to `high` in the environment variable, or `fallback` when unset.
function limitFromEnvironment(name, fallback, low, high) {
    const text = process.env[name];
    if (text === undefined || text === '') return fallback;
    const value = Number(text);
    if (!/^[0-9]+$/.test(text) || value < low || value > high)
        fail(name + ' must be a whole number from ' + low + ' to ' + high + ', not "' + text + '"');
    return value;
}

function main() {
    const args = process.argv.slice(2);
    if (args.length < 1 || args.length > 2) fail('usage: node serve.js <folder> [port]');
    let root = null;
    try {
        root = fs.realpathSync(args[0]);
    } catch (error) {
        fail('no folder ' + args[0]);
    }
    if (!fs.statSync(root).isDirectory()) fail(args[0] + ' is not a folder');
    const port = args.length > 1 ? Number(args[1]) : DEFAULT_PORT;
    if (args.length > 1 && !/^[0-9]+$/.test(args[1])) fail('bad port ' + args[1]);
    if (!Number.isInteger(port) || port < 0 || port > 65535) fail('bad port ' + args[1]);
    const timeoutMs = limitFromEnvironment('MAZE_SERVE_TIMEOUT_MS', 5000, 100, 600000);
    const maxConnections = limitFromEnvironment('MAZE_SERVE_MAX_CONNECTIONS', 64, 1, 10000);

    const server = createPageServer(root, {timeoutMs, maxConnections});
    let listening = false;
    server.on('error', (error) => {
        if (!listening) fail('cannot serve on ' + HOST + ':' + port + ': ' + error.message);
        // Once listening, a failed accept (out of descriptors, say) costs one client, not the server.
        process.stderr.write('serve.js: ' + error.message + '\n');
    });
    server.listen(port, HOST, () => {
        listening = true;
        server.setPort(server.address().port);
        process.stdout.write('serving ' + root + ' at http://' + HOST + ':' + server.address().port + '/\n');
    });
    for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(0));
}

main();
